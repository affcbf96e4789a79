// hello's greeting in the character set of its locale, its report when the
// set cannot be opened, the converter it loads only for the sets it does not
// encode itself, and the messages it leaves untranslated.
#include "Hello.hpp"

#include "harness/Strace.hpp"
#include "harness/TestLocales.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
// In UTF-7-IMAP the line feed is base64 between "&" and "-": the "-" that
// closes the shift state belongs to the greeting's last bytes.
const std::string utf7ImapGreeting = "hello world&AAo-";

const std::string unencodableReport = ": " + unencodableText + "\n";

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
        testing::Values(
            LocaleCase{"EmptyEnvironment", {}, std::string(greeting)},
            LocaleCase{"Utf8", {"LANG=C.UTF-8"}, std::string(greeting)},
            LocaleCase{"NotInstalled", {"LANG=qq_QQ.UTF-8"}, std::string(greeting)},
            LocaleCase{"NotInstalledUnderLocpath", harness::testLocaleEnvironment("NO-SUCH-LOCALE"),
                       std::string(greeting)},
            LocaleCase{"Latin1", harness::testLocaleEnvironment(harness::latin1Locale),
                       std::string(greeting)},
            LocaleCase{"Koi8r", harness::testLocaleEnvironment(harness::koi8rLocale),
                       std::string(greeting)},
            LocaleCase{"Ebcdic", harness::testLocaleEnvironment(harness::ebcdicLocale),
                       ebcdicGreeting},
            LocaleCase{"Utf7Imap", harness::testLocaleEnvironment(harness::utf7ImapLocale),
                       utf7ImapGreeting}),
        testing::Values(Output::Pipe, Output::Terminal)),
    [](const testing::TestParamInfo<std::tuple<LocaleCase, Output>>& test) {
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

// ASCII, ISO 8859-1 and UTF-8 are encoded by hello itself, so it loads no
// iconv module for them; KOI8-R needs one. A locale name with a code set
// suffix, such as C.UTF-8, makes the C library's setlocale itself read
// gconv's module configuration (gconv-modules.cache) to compare code set
// names, so only the modules, not that configuration, tell the converter.
struct ConverterCase {
    const char* name;
    std::vector<std::string> environment;
    bool loadsConverter;
};

void PrintTo(const ConverterCase& converter, std::ostream* stream) { *stream << converter.name; }

bool isConverterModule(const harness::SystemCall& call)
{
    if (call.name != "open" && call.name != "openat") {
        return false;
    }
    const std::string path = harness::firstStringOf(call);
    const std::size_t at = path.find("/gconv/");
    return at != std::string::npos &&
           path.compare(at, std::strlen("/gconv/gconv-modules"), "/gconv/gconv-modules") != 0;
}

class ConverterTest : public testing::TestWithParam<ConverterCase> {};

TEST_P(ConverterTest, IsLoadedOnlyForOtherCharacterSets)
{
    harness::Command command = hello(Output::Terminal);
    command.environment = GetParam().environment;
    harness::Trace trace({}, {"open", "openat"});
    harness::Result result = harness::run(trace.wrap(command));

    ASSERT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    const std::vector<harness::SystemCall> calls = trace.calls();
    EXPECT_EQ(std::any_of(calls.begin(), calls.end(), isConverterModule), GetParam().loadsConverter)
        << trace.text();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ConverterTest,
    testing::Values(
        ConverterCase{"EmptyEnvironment", {}, false},
        ConverterCase{"Utf8", {"LANG=C.UTF-8"}, false},
        ConverterCase{"Latin1", harness::testLocaleEnvironment(harness::latin1Locale), false},
        ConverterCase{"Koi8r", harness::testLocaleEnvironment(harness::koi8rLocale), true}),
    [](const testing::TestParamInfo<ConverterCase>& test) { return std::string(test.param.name); });

// The German locale shows EIO's text in German in this process, so English
// from hello (below) is its own doing.
TEST(UntranslatedPremise, TheGermanLocaleTranslatesSystemErrors)
{
    ASSERT_EQ(setenv("LOCPATH", harness::testLocaleDirectory().c_str(), 1), 0);
    ASSERT_NE(std::setlocale(LC_ALL, std::string(harness::germanLocale).c_str()), nullptr);
    const std::string text = std::strerror(EIO);
    static_cast<void>(std::setlocale(LC_ALL, "C"));
    EXPECT_EQ(text, "Eingabe-/Ausgabefehler");
}

// hello sets only LC_CTYPE from the environment, so a system error's text
// stays in English even when the environment asks for German and the C
// library's German messages are installed.
class UntranslatedTest : public testing::TestWithParam<const char*> {};

TEST_P(UntranslatedTest, SystemErrorsStayInEnglish)
{
    harness::Command command = hello(Output::Terminal);
    command.environment = {"LOCPATH=" + harness::testLocaleDirectory(),
                           std::string(GetParam()) + "=" + std::string(harness::germanLocale)};
    harness::Trace trace({"-e", "inject=write:error=EIO:when=1"});
    harness::Result result = harness::run(trace.wrap(command));

    EXPECT_EQ(result.termination, harness::exitedWith(1)) << trace.text();
    EXPECT_EQ(result.errorOutput,
              programName + ": <stdout>: commitBuffer: hardware fault (Input/output error)\n");
}

INSTANTIATE_TEST_SUITE_P(Variables, UntranslatedTest, testing::Values("LANG", "LC_ALL"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param);
                         });

} // namespace
} // namespace hello_tests
