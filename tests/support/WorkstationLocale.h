#pragma once
// A workstation set up in German for the length of a test: the C library's numeric locale is
// de_DE (the decimal comma) until the guard ends, as if a library call had set it again after the
// program fixed it. Readers that are truly locale-free read the same under it.
#include <gtest/gtest.h>
#include <QtGlobal>
#include <clocale>
#include <string>

namespace tb::test {

class GermanNumericLocale {
public:
    GermanNumericLocale()
    {
        const char *now = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = now ? now : "C";
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~GermanNumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    GermanNumericLocale(const GermanNumericLocale &) = delete;
    GermanNumericLocale &operator=(const GermanNumericLocale &) = delete;
    // False when the machine has no de_DE locale (setup.sh generates it).
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

} // namespace tb::test

// Skips the test on a machine without the locale, except under test.sh's runs, where its absence
// is a fault of the set-up.
#define TB_REQUIRE_GERMAN_LOCALE(guard)                                                              \
    do {                                                                                             \
        if (!(guard).Active()) {                                                                     \
            if (qEnvironmentVariableIsSet("TB_REQUIRE_X")) FAIL() << "no de_DE.UTF-8 locale";      \
            GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";                                 \
        }                                                                                            \
    } while (0)
