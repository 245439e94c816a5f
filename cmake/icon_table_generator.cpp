// Build step: turns the icon fonts' code-point maps (one flat JSON object of "name": code point
// per font) into constant tables that the theme compiles in, so that the program parses nothing
// at start. For each font: the names sorted and run together in one string, the offset where
// each begins (one more at the end) and the code points in the same order. No pointers, so the
// tables need no relocations when the library loads.
//
// Usage: icon_table_generator <out.inc> <Name>=<map.json> ...
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

bool plainName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

bool writeTable(std::ostream& out, const std::string& table, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return false;
    }
    const nlohmann::json map = nlohmann::json::parse(in, nullptr, false);
    if (!map.is_object()) {
        std::cerr << path << " is not a JSON object\n";
        return false;
    }
    // std::map sorts by bytes, the order the look-up compares in.
    std::map<std::string, std::uint32_t> sorted;
    for (const auto& [name, value] : map.items()) {
        if (!plainName(name) || !value.is_number_unsigned() || value.get<std::uint64_t>() == 0 ||
            value.get<std::uint64_t>() >= 0x110000) {
            std::cerr << path << ": unexpected entry " << name << '\n';
            return false;
        }
        sorted.emplace(name, value.get<std::uint32_t>());
    }

    std::ostringstream names;
    std::ostringstream offsets;
    std::ostringstream codes;
    std::size_t offset = 0;
    int column = 0;
    for (const auto& [name, code] : sorted) {
        names << "\n    \"" << name << '"';
        offsets << offset << ',' << (++column % 12 == 0 ? "\n    " : " ");
        codes << code << ',' << (column % 12 == 0 ? "\n    " : " ");
        offset += name.size();
    }
    offsets << offset;

    out << "constexpr char k" << table << "Names[] =" << names.str() << ";\n";
    out << "constexpr std::uint32_t k" << table << "Offsets[] = {\n    " << offsets.str()
        << "};\n";
    out << "constexpr char32_t k" << table << "CodePoints[] = {\n    " << codes.str() << "};\n";
    out << "constexpr IconTable k" << table << "Table{k" << table << "Names, k" << table
        << "Offsets, k" << table << "CodePoints, " << sorted.size() << "};\n\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: icon_table_generator <out.inc> <Name>=<map.json> ...\n";
        return 2;
    }
    std::ostringstream out;
    out << "// Generated from the icon fonts' code-point maps by cmake/icon_table_generator.cpp.\n\n";
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        if (equals == std::string::npos || !writeTable(out, argument.substr(0, equals),
                                                       argument.substr(equals + 1))) {
            return 1;
        }
    }
    // Written whole or not at all, so that a failed run leaves no half table behind.
    const std::string target = argv[1];
    const std::string partial = target + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            std::cerr << "cannot write " << partial << '\n';
            return 1;
        }
    }
    return std::rename(partial.c_str(), target.c_str()) == 0 ? 0 : 1;
}
