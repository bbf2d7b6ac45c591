#ifndef QIV_NET_H
#define QIV_NET_H

/// Network addresses, the machine's interfaces, reachability, FTP upload.
///
///     Qiv::NetworkInterfaces found;
///     if (Qiv::Result result = Qiv::NetworkHelper::tryGetNetworkInterfaces(found); !result)
///       show(Qiv::ObjectErrorHelper::toDisplayString({result.getError()}, 0));
///     for (const Qiv::NetworkInterface& iface : found.interfaces)
///       show(iface.name, iface.mac);
///
/// Address values throw nothing, except that a null text for a MAC address throws std::logic_error.
/// IPv4 addresses as text throw what ipv4_str_to_addr throws. Discovery and what is built on it run
/// the `ip` tool and throw bare texts, a `const char*` or a `std::string`, which
/// `catch (const std::exception&)` does not see; tryGetNetworkInterfaces and Client::upload return
/// a Result instead. All may be called from any thread, and at once; what runs a tool or an upload
/// blocks until it ends.
///
/// The tools are waited for: where the application has SIGCHLD ignored, their end is never seen,
/// and a ping reads as failed.

#include "qiv/errors.h"
#include "qiv/export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace Qiv {
namespace Net {

// ---------------------------------------------------------------------------------------------
// Address values
// ---------------------------------------------------------------------------------------------

/// An address of N bytes, in the order in which they are written in text.
///
/// NetAddr<4, '.'> is an IPv4 address, NetAddr<16, ':'> IPv6 and NetAddr<6, ':'> a MAC address.
/// Addresses are values: copies may go to other threads.
///
/// The argument type selects the parser: a `const char*` is read strictly and a text that is no
/// address gives all zero; a `std::string` is read leniently, as ip4ToBytes and its sisters tell.
template <std::size_t N, char Sep>
class NetAddr {
public:
  /// All zero.
  NetAddr() = default;
  /// The bytes in the order of the text.
  explicit NetAddr(const std::array<unsigned char, N>& data) : bytes(data) {}
  /// Strict. A MAC address is read leniently here too; its null text throws std::logic_error, the
  /// null text of the others gives all zero.
  NetAddr(const char* text);
  /// Lenient.
  NetAddr(const std::string& text);

  /// The text form. IPv6 ignores the separator.
  std::string to_string(char separator = Sep) const;

  /// The bytes, valid as long as the address lives.
  const std::array<unsigned char, N>& getData() const { return bytes; }

  /// Compare the bytes in order, so that addresses sort as numbers do.
  /// @{
  friend bool operator==(const NetAddr& a, const NetAddr& b) { return a.bytes == b.bytes; }
  friend bool operator!=(const NetAddr& a, const NetAddr& b) { return a.bytes != b.bytes; }
  friend bool operator<(const NetAddr& a, const NetAddr& b) { return a.bytes < b.bytes; }
  /// @}

private:
  std::array<unsigned char, N> bytes{};
};

// clang-format off
/// @cond
template <> QIV_API NetAddr<4, '.'>::NetAddr(const char* text);
template <> QIV_API NetAddr<4, '.'>::NetAddr(const std::string& text);
template <> QIV_API std::string NetAddr<4, '.'>::to_string(char separator) const;
template <> QIV_API NetAddr<6, ':'>::NetAddr(const char* text);
template <> QIV_API NetAddr<6, ':'>::NetAddr(const std::string& text);
template <> QIV_API std::string NetAddr<6, ':'>::to_string(char separator) const;
template <> QIV_API NetAddr<16, ':'>::NetAddr(const char* text);
template <> QIV_API NetAddr<16, ':'>::NetAddr(const std::string& text);
template <> QIV_API std::string NetAddr<16, ':'>::to_string(char separator) const;
/// @endcond
// clang-format on

/// Strict parsers, into 4 and 16 bytes: true when the whole text is an address, otherwise false and
/// `dst` is untouched. IPv4 takes four decimal octets without leading zeros. IPv6 is RFC 4291 text
/// with "::" and a dotted-quad tail; a group may have any number of leading zeros.
/// @{
QIV_API bool ip4ToBytes(const char* text, unsigned char* dst);
QIV_API bool ip6ToBytes(const char* text, unsigned char* dst);
/// @}

/// Lenient parsers, into 4, 16 and 6 bytes: always true. Each part is read by strtoul (blanks, a
/// sign, "0x" before hexadecimal); what is missing is 0, what does not fit is truncated, "::" is
/// one empty group. A null MAC text throws std::logic_error.
/// @{
QIV_API bool ip4ToBytes(const std::string& text, unsigned char* dst);
QIV_API bool ip6ToBytes(const std::string& text, unsigned char* dst);
QIV_API bool macToBytes(const std::string& text, unsigned char* dst);
QIV_API bool macToBytes(const char* text, unsigned char* dst);
/// @}

/// `count` decimal bytes (or upper-case hexadecimal ones for a MAC) joined by the separator.
/// @{
QIV_API std::string ipv4_to_string(const unsigned char* bytes, unsigned long count, char separator);
QIV_API std::string mac_to_string_hex(const unsigned char* bytes, unsigned long count,
                                      char separator);
/// @}

/// IPv6 text with three peculiarities that stored texts rely on:
///
/// - The two bytes of a group are swapped, on every machine: 2001:db8::1 prints as "120:b80d::100".
/// - "::" stands for the first run of zero groups, be it one group, and not for the longest.
/// - A single zero group at the end is one colon: "1:2:3:4:5:6:7:".
///
/// An IPv4 address in an IPv6 one, "::ffff:192.0.2.1" or "::ffff:0:192.0.2.1", keeps its order.
/// `length` is in bytes; an odd last byte is ignored.
QIV_API std::string ipv6_to_string(const unsigned char* bytes, unsigned long length);

/// A host and the range of addresses of its subnet. As numbers, addresses and masks have the first
/// octet as the most significant byte: 0xC0A80105 is 192.168.1.5.
class QIV_API IPv4Subnet {
public:
  /// The range begins at `ip & mask` and is as long as the mask leaves room: 192.168.1.5 under
  /// 255.255.255.0 gives 192.168.1.0 to 192.168.1.255. A mask with gaps is taken as it is.
  /// @{
  IPv4Subnet(unsigned int ip, unsigned int mask);
  IPv4Subnet(const NetAddr<4, '.'>& ip, unsigned int mask);
  IPv4Subnet(const NetAddr<4, '.'>& ip, const NetAddr<4, '.'>& mask);
  /// @}

  /// True when each host lies in the other's range, its ends included.
  bool inSameSubnet(const IPv4Subnet& other) const;

  /// The host.
  /// @{
  NetAddr<4, '.'> getIP() const;
  operator NetAddr<4, '.'>() const { return getIP(); }
  /// @}

private:
  bool contains(unsigned int address) const { return network <= address && address <= broadcast; }

  unsigned int network;
  unsigned int broadcast;
  unsigned int ip;
};

/// A MAC address that is not in use: the first number above `start` that is missing in `used`,
/// provided that a larger one is used. `start` itself counts as used, yet is returned when no
/// number above it is used or those above it have no gap: {6, 7} from 5 gives 5, {6, 8} gives 7.
/// MAC addresses are numbers of 48 bits here, the first byte most significant; higher bits are
/// dropped.
QIV_API NetAddr<6, ':'> getFirstFreeMac(std::set<std::uint64_t>& used, std::uint64_t start);

} // namespace Net

// ---------------------------------------------------------------------------------------------
// IPv4 addresses and masks as text
// ---------------------------------------------------------------------------------------------

/// The number of an IPv4 address, the first octet most significant. The text has up to four decimal
/// parts between any of ". : -" and blanks; with fewer the number is smaller ("10.1" is 0x0A01),
/// and a part above 255 carries into the one before. An empty text, or one with any character but
/// these, digits and the letters a-f, gives 0. A part that begins with a letter throws
/// std::invalid_argument, one beyond int std::out_of_range.
QIV_API unsigned int ipv4_str_to_addr(const std::string& text);

/// True when both addresses, each under its mask, are equal. Throws as ipv4_str_to_addr does.
QIV_API bool same_ipv4_segment(const std::string& ip1, const std::string& mask1,
                               const std::string& ip2, const std::string& mask2);

/// 24 gives "255.255.255.0"; 0 as well as 32 gives "255.255.255.255".
QIV_API std::string masklen_to_maskstring(const unsigned int& length);

/// The length of the mask, 24 for "255.255.255.0". One with gaps counts as the longest mask without
/// gaps that is, as a number, not above it: "255.0.255.0" gives 8. Throws as ipv4_str_to_addr does.
QIV_API unsigned int maskstring_to_masklen(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Interfaces of this machine
// ---------------------------------------------------------------------------------------------

/// One IPv4 address of an interface with its mask.
struct NetworkAddr {
  std::string address; ///< "192.168.1.5"
  std::string mask;    ///< "255.255.255.0"
};

/// An interface of this machine as `ip` lists it.
struct NetworkInterface {
  int index = 0;                      ///< the kernel's number of the interface, from 1
  std::string caption;                ///< the name again
  std::string name;                   ///< as `ip` prints it: "eth0", in a container "eth0@if8"
  std::string extra;                  ///< empty
  std::string mac;                    ///< as `ip` prints it; empty when there is none
  std::vector<NetworkAddr> addresses; ///< in the order of `ip`; IPv4 only
  std::string gateway;                ///< the default gateway, on the interface that leads to it
  bool present = true;                ///< true of every interface that is found
};

/// What discovery found at one moment.
struct NetworkInterfaces {
  std::list<NetworkInterface> interfaces; ///< all but "lo"
  bool hasAddress = false;                ///< some interface has an address
  bool hasInterface = false;              ///< there is an interface
};

/// Why there is no network, in lng::language. The text lives as long as the process.
/// @{
QIV_API inline const char* ethsNotFound() {
  static const char* const ar[] = {"Network interfaces not found",
                                   "Сетевые интерфейсы не обнаружены"};
  return ar[lng::language];
}
QIV_API inline const char* networkAdaptersOff() {
  static const char* const ar[] = {"No ethernet adapters enabled or network is disabled",
                                   "Сетевые адаптеры или поддержка сети отключены"};
  return ar[lng::language];
}
QIV_API inline const char* networkAdapterOff() {
  static const char* const ar[] = {"ethernet adapter or network is disabled",
                                   "сетевой адаптер или поддержка сети отключены"};
  return ar[lng::language];
}
QIV_API inline const char* cableNotPlug() {
  static const char* const ar[] = {"No ethernet link", "Сетевой кабель не подключен"};
  return ar[lng::language];
}
QIV_API inline const char* noIpAddr() {
  static const char* const ar[] = {"no IP address", "IP адрес не задан"};
  return ar[lng::language];
}
/// @}

/// The interfaces except "lo", in the order of `ip a`; both flags are left false. When there is
/// no default gateway and every route is down, throws why: `const char*` (ethsNotFound,
/// networkAdaptersOff) or a std::string with a line for each interface. A std::string of the
/// command and its error text is thrown when `ip` complains. Without an `ip` tool the list is
/// empty.
QIV_API NetworkInterfaces getNetworkInterfacesLinux();

/// Adds a copy of `iface` unless it is nameless or "lo".
QIV_API void _addToNetIfs(NetworkInterfaces& list, const NetworkInterface& iface);

/// Questions about the network. Each call but ping discovers the interfaces anew and throws what
/// getNetworkInterfacesLinux throws. Safe to call from any thread, which waits for the tools.
class QIV_API NetworkHelper {
public:
  /// The interfaces with the two flags set.
  static NetworkInterfaces getNetworkInterfaces();

  /// The same without exceptions: `out` is left as it was on failure. The error tells the reason in
  /// lng::language. Where that differs from interface to interface, it says that the network cannot
  /// be used and has an inner error for each of them, such as "eth0: No ethernet link"; what the
  /// `ip` tool complains of is inner errors, too.
  static Result tryGetNetworkInterfaces(NetworkInterfaces& out);

  /// The MAC of the first interface, all zero when there is none.
  static Net::NetAddr<6, ':'> getFirstMacAddress();

  /// True when an address of the interface and ip/mask lie in each other's subnet. The name is
  /// NetworkInterface::name: where that is "eth0@if8", "eth0" is the name of no interface.
  static bool accessibleViaInterface(const std::string& interfaceName,
                                     const Net::NetAddr<4, '.'>& ip,
                                     const Net::NetAddr<4, '.'>& mask);

  /// The name of the first interface of which accessibleViaInterface is true; empty: none.
  static std::string getAccessibleInterface(const Net::NetAddr<4, '.'>& ip,
                                            const Net::NetAddr<4, '.'>& mask);

  /// pingLinux.
  static bool ping(const std::string& host, unsigned int timeout);
};

/// Adds 169.254.0.22/24 to eth2. Throws what spawnSyncWithThrow (qiv/files.h) throws.
QIV_API void set169ip();

// ---------------------------------------------------------------------------------------------
// Ping
// ---------------------------------------------------------------------------------------------

/// True when `host` answers one echo request of the `ping` tool within `timeout` seconds; 0 is no
/// limit (its option -W). False for every failure.
///
/// The command goes through a shell, so a host is not tried when it is empty, starts with "-" or
/// has anything but ASCII letters, digits and . : % _ -. Do not pass a bare number, "1" for
/// 0.0.0.1: the shell may read it as a part of the redirection that follows it, which gives false.
/// Which numbers it takes so differs from shell to shell.
QIV_API bool pingLinux(const std::string& host, unsigned int timeout);

/// The Internet checksum (RFC 1071) of `length` bytes, to be stored as it is: data and sum are in
/// the byte order of the machine.
QIV_API unsigned short _checksum(unsigned short* data, int length);

// ---------------------------------------------------------------------------------------------
// FTP upload
// ---------------------------------------------------------------------------------------------

namespace Net {
namespace Web {

/// Uploads over FTP. It needs libcurl.so.4, which the first upload opens. Uploads may run at once,
/// from any threads and objects.
///
/// A URL prefix is the URL of a folder, "ftp://user:password@host/folder/": it ends with "/" and
/// has user and password where they are needed; what is special in them is percent-encoded. "ftps"
/// is taken, too. The server stores the file under a temporary name and renames it, by which it
/// becomes visible under its own, once it is complete: a file that grows or shrinks while it is
/// sent is not renamed. What is no regular file is refused. A server that does nothing for a minute
/// is given up.
class QIV_API Client {
public:
  /// Stores a local file as `urlPrefix` + "qivor_upload.part" and has the server rename it to
  /// `remoteName`. Blocks until done; standard output shows the size, standard error the progress.
  ///
  /// Returns 1 when the local file cannot be examined, which standard output tells, otherwise 0,
  /// EVEN WHEN THE UPLOAD FAILED: standard error tells why, and all that the server has of the file
  /// is the temporary one. Refused, with nothing sent, are null texts, a remote name with a line
  /// break, a file that is not regular or cannot be opened, and everything without libcurl.
  ///
  /// Two of these at once, in this program or another, must not go into the same remote folder.
  int FTPUpload(const char* remoteName, const char* urlPrefix, const char* localPath);

  /// Uploads a local file as `urlPrefix` + `remoteName` and prints nothing. Success means that the
  /// server has the whole file under that name. Uploads into one folder do not disturb each other.
  ///
  /// A failure is an error that tells in lng::language what went wrong (the upload was refused, the
  /// local file not found or not sent as a whole, the connection failed, the server did not accept
  /// the file) with an inner error that tells why, in the words of the system, of libcurl or of the
  /// server. The temporary file is removed again as far as the server allows; that may take up to
  /// ten seconds. When the connection breaks after the server was told to rename, the file may be
  /// there nevertheless.
  ///
  /// `progress` is called in this thread, at least about once a second, with the bytes that were
  /// sent and their total. Returning false cancels the upload; what it throws does so too, and is
  /// thrown from here.
  Result
  upload(const std::string& remoteName, const std::string& urlPrefix, const std::string& localPath,
         const std::function<bool(std::uint64_t done, std::uint64_t total)>& progress = nullptr);
};

} // namespace Web
} // namespace Net

} // namespace Qiv

#endif
