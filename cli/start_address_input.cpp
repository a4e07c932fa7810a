#include "start_address_input.h"

#include "ascii.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <system_error>

namespace lumeno {
namespace {

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && ascii::isSpace(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && ascii::isSpace(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

void readLines(std::istream& in, std::vector<std::string>& addresses) {
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view address = trimmed(line);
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
