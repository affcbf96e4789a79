// hello's greeting in the character set of its locale, and its report when
// the set cannot be opened.
#include "Hello.hpp"

#include "harness/TestLocales.hpp"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <iconv.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;

// What `printf 'hello world\n' | iconv -f ASCII -t EBCDIC-US` gives.
const std::string ebcdicGreeting = "\x88\x85\x93\x93\x96\x40\xa6\x96\x99\x93\x84\x25";

// Starts at the colon, so that each test puts the expected program name in front. With an empty
// name the whole report begins with ": encountered".
const std::string unencodableReport =
    ": encountered an exception while trying to report an exception.\n"
    "One possible reason for this is that we failed while trying to encode an error message. "
    "Check that your locale is configured properly.\n";

// One environment for hello and the exact bytes it must then print. The environment replaces the
// command's own as a whole, so a case lists every variable that it needs.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    std::string greeting;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case by its name
// instead of dumping the object's bytes.
void PrintTo(const LocaleCase& locale, std::ostream* stream) { *stream << locale.name; }

// Combine pairs each of the seven locales with both outputs, which makes fourteen tests.
class LocaleTest : public testing::TestWithParam<std::tuple<LocaleCase, Output>> {};

TEST_P(LocaleTest, GreetsInTheLocalesCharacterSet)
{
    const auto& [locale, output] = GetParam();
    harness::Command command = hello(output);
    command.environment = locale.environment;

    harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    // Compares bytes, not characters: under the EBCDIC locale the "h" must arrive as 0x88 and the
    // line feed as 0x25, while the other cases expect the plain ASCII greeting, also where the
    // locale is not installed.
    EXPECT_EQ(result.output, locale.greeting);
    EXPECT_EQ(result.errorOutput, "");
}

// Through a pipe the greeting goes out at exit, through a terminal from
// inside main: both paths encode.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    testing::Combine(
        testing::Values(LocaleCase{"EmptyEnvironment", {}, std::string(greeting)},
                        LocaleCase{"Utf8", {"LANG=C.UTF-8"}, std::string(greeting)},
                        LocaleCase{"NotInstalled", {"LANG=qq_QQ.UTF-8"}, std::string(greeting)},
                        LocaleCase{"NotInstalledUnderLocpath",
                                   harness::testLocaleEnvironment("NO-SUCH-LOCALE"),
                                   std::string(greeting)},
                        LocaleCase{"Latin1", harness::testLocaleEnvironment(harness::latin1Locale),
                                   std::string(greeting)},
                        LocaleCase{"Koi8r", harness::testLocaleEnvironment(harness::koi8rLocale),
                                   std::string(greeting)},
                        LocaleCase{"Ebcdic", harness::testLocaleEnvironment(harness::ebcdicLocale),
                                   ebcdicGreeting}),
        testing::Values(Output::Pipe, Output::Terminal)),
    [](const testing::TestParamInfo<std::tuple<LocaleCase, Output>>& test) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique, so the locale's name and the output's name are joined, as in "EbcdicOn" followed
        // by the output.
        return std::string(std::get<0>(test.param).name) + "On" +
               harness::nameOf(std::get<1>(test.param));
    });

// The fixture's unregistered locale is only worth its tests if iconv really
// refuses its character set.
TEST(UnregisteredCodeSet, IsUnknownToIconv)
{
    iconv_t converter = iconv_open(harness::unregisteredCodeSet().c_str(), "UTF-8");
    // Saved at once, because iconv_close and the checks below may change errno. The value means
    // something only if the open failed.
    int error = errno;
    // iconv_open reports failure as (iconv_t)-1.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    bool opened = converter != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
    // The failure value is no converter and must not be passed to iconv_close.
    if (opened) {
        iconv_close(converter);
    }

    EXPECT_FALSE(opened);
    EXPECT_EQ(error, EINVAL);
}

class UnregisteredCodeSetTest : public testing::TestWithParam<Output> {};

// The report must be the same whether standard output is a pipe or a terminal. The empty output
// shows that no unconverted greeting slips through before hello gives up with status 1.
TEST_P(UnregisteredCodeSetTest, ReportsThatTheReportCouldNotBeEncoded)
{
    harness::Command command = hello(GetParam());
    command.environment = harness::testLocaleEnvironment(harness::unregisteredLocale);

    harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, programName + unencodableReport);
}

INSTANTIATE_TEST_SUITE_P(Destinations, UnregisteredCodeSetTest,
                         testing::Values(Output::Pipe, Output::Terminal),
                         [](const testing::TestParamInfo<Output>& test) {
                             return std::string(harness::nameOf(test.param));
                         });

// hello names itself by argv[0] after its last "/"; the unregistered locale
// makes it report, and so show the name.
struct ProgramNameCase {
    // Used both as the test's name suffix and in GoogleTest's messages, so it must be unique and
    // alphanumeric.
    const char* name;
    // The whole argument vector, argv[0] included, and not just what follows it.
    std::vector<std::string> arguments;
    // The name expected before the report, which is empty where nothing follows the last "/".
    std::string programName;
};

void PrintTo(const ProgramNameCase& name, std::ostream* stream) { *stream << name.name; }

class ProgramNameTest : public testing::TestWithParam<ProgramNameCase> {};

TEST_P(ProgramNameTest, PrefixesTheReport)
{
    harness::Command command = hello();
    // Changes only what hello is told about itself. The command's program stays HELLO_PROGRAM, so
    // the same executable starts even when argv[0] says "greeter" or is absent.
    command.arguments = GetParam().arguments;
    command.environment = harness::testLocaleEnvironment(harness::unregisteredLocale);

    harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.errorOutput, GetParam().programName + unencodableReport);
}

// "./bin/sub/greeter" is cut after its last "/" to "greeter", and "dir/" is cut to nothing. An
// empty argv[0] and an empty vector also give an empty name, and hello must still report rather
// than crash on the absent argument.
INSTANTIATE_TEST_SUITE_P(ArgumentZero, ProgramNameTest,
                         testing::Values(ProgramNameCase{"FullPath", {HELLO_PROGRAM}, programName},
                                         ProgramNameCase{"NoDirectory", {"greeter"}, "greeter"},
                                         ProgramNameCase{
                                             "RelativePath", {"./bin/sub/greeter"}, "greeter"},
                                         ProgramNameCase{"TrailingSlash", {"dir/"}, ""},
                                         ProgramNameCase{"Empty", {""}, ""},
                                         ProgramNameCase{"EmptyArgumentVector", {}, ""}),
                         [](const testing::TestParamInfo<ProgramNameCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
} // namespace hello_tests
