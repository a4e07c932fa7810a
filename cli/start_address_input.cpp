#include "start_address_input.h"

#include "ascii.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <system_error>

namespace lumeno {
namespace {

void readLines(std::istream& in, std::vector<std::string>& addresses) {
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view address = ascii::trimmedSpaces(line);
        if (!address.empty()) {
            addresses.emplace_back(address);
        }
    }
}

} // namespace

void readStartAddresses(const std::string& path, std::vector<std::string>& addresses) {
    if (path == "-") {
        readLines(std::cin, addresses);
        return;
    }
    std::ifstream file(path);
    if (!file) {
        throw std::system_error(errno, std::generic_category(), path);
    }
    readLines(file, addresses);
    if (file.bad()) {
        throw std::system_error(errno, std::generic_category(), path);
    }
}

} // namespace lumeno
