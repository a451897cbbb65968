// Opening libraries at run time: what is missing is named, not left to a crash.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "SharedLibrary.h"

namespace {

// Checks run-time library loading from both sides: a symbol is fetched from the C library and
// called, and a missing symbol and a missing library must each throw a std::runtime_error whose
// text holds the missing name. An exception of another type is not caught here, so gtest fails the
// test.
void ExpectFailureNaming(const std::function<void()>& call, const std::string& name) {
    try {
        call();
        ADD_FAILURE() << "no error, expected one naming " << name;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

}  // namespace

TEST(SharedLibrary, FindsWhatIsThereAndNamesWhatIsNot) {
    const SharedLibrary c("libc.so.6");
    using Strlen = std::size_t (*)(const char*);
    EXPECT_EQ(c.Symbol<Strlen>("strlen")("quelvara"), 8u);

    ExpectFailureNaming([&] { c.Symbol<Strlen>("no_such_function_here"); },
                        "no_such_function_here");
    ExpectFailureNaming([] { SharedLibrary("libquelvara-missing.so.9"); },
                        "libquelvara-missing.so.9");
}
