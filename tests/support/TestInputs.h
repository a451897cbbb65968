// What a test reads from outside (a file's whole bytes, a number from the environment), and what
// it tells beside its verdict.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace testkit {

// The file's bytes; none when it cannot be opened.
inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole number set in the environment (a stress run's length, say), or the fallback.
inline int EnvOr(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// A figure or a remark kept with the test's result (GoogleTest's record of the test), never
// printed among the other tests' output.
template <typename Value>
void Note(const std::string& key, const Value& value) {
    testing::Test::RecordProperty(key, value);
}

}  // namespace testkit
