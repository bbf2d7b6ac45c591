/// Reads addresses, asks whether a host can be reached without a gateway, uploads a file.

#include <iostream>
#include <qiv/errors.h>
#include <qiv/net.h>

namespace {

using Ip4 = Qiv::Net::NetAddr<4, '.'>;
using Ip6 = Qiv::Net::NetAddr<16, ':'>;
using Mac = Qiv::Net::NetAddr<6, ':'>;

void readAddresses() {
  unsigned char bytes[4];
  for (const char* text : {"192.168.1.77", "192.168.1", "192.168.01.77"})
    std::cout << text << (Qiv::Net::ip4ToBytes(text, bytes) ? "" : " is no address") << "\n";
  // A std::string is read leniently: what is missing is 0.
  std::cout << Ip4(std::string("192.168.1")).to_string() << "\n";
  std::cout << Ip6("::ffff:192.0.2.1").to_string() << "\n";
  std::cout << Mac("0:1a:2b:3c:4d:5e").to_string('-') << "\n";
}

void compareSubnets() {
  const std::string mask = Qiv::masklen_to_maskstring(24);
  const Qiv::Net::IPv4Subnet ours(Ip4("192.168.1.5"), Ip4(mask));
  std::cout << mask << " has " << Qiv::maskstring_to_masklen(mask) << " bits\n";
  for (const char* host : {"192.168.1.77", "192.168.2.77"})
    std::cout << host << " is " << (ours.inSameSubnet({Ip4(host), Ip4(mask)}) ? "near" : "far")
              << "\n";
}

/// The interface that reaches the host directly, empty when there is none or no network.
std::string findInterface(const Ip4& host, const Ip4& mask) try {
  return Qiv::NetworkHelper::getAccessibleInterface(host, mask);
} catch (const char* reason) {
  std::cerr << reason << "\n";
  return {};
} catch (const std::string& reason) {
  std::cerr << reason << "\n";
  return {};
}

/// Uploads what does not exist, so that there is something to show anywhere.
void uploadReport() {
  const auto showProgress = [](std::uint64_t done, std::uint64_t total) {
    std::cerr << done << " of " << total << " bytes\n";
    return true; // go on
  };
  const Qiv::Result result = Qiv::Net::Web::Client().upload(
      "report.xml", "ftp://user:password@203.0.113.9/inbox/", "/no/such/report.xml", showProgress);
  if (!result)
    std::cout << Qiv::ObjectErrorHelper::toDisplayString({result.getError()}, 0) << "\n";
}

} // namespace

int main() {
  lng::language = 0;
  readAddresses();
  compareSubnets();
  const std::string name = findInterface("203.0.113.9", "255.255.255.0");
  std::cout << "203.0.113.9: " << (name.empty() ? "ask the gateway" : "through " + name) << "\n";
  uploadReport();
}
