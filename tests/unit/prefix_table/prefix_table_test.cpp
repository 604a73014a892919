// The prefix table that comes with the monitor: what the caller lookup makes
// of Slovak and foreign numbers with the built-in country prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stdfiles.h"
#include "base/testing/shipped.h"
#include "base/testing/tempdir.h"
#include "contacts/core/adresar.h"
#include "contacts/core/textsubor.h"

namespace vx {
namespace {

// The text of the shared country code 1: every country of the North
// American numbering plan calls with it, not only the USA and Canada.
const char kSeverna[] = "Severoamerický číslovací plán (USA, Kanada a ďalšie)";

std::string Shipped() {
    const std::string path = test::Shipped(kSuborPredvolieb, VX_PFX_FILE);
    StdFileSystem fs;
    std::string s;
    EXPECT_TRUE(fs.ReadAll(path, s)) << path;
    return s;
}

struct ShippedTable : ::testing::Test {
    void SetUp() override {
        text = Shipped();
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(fs.WriteAll(dir / kSuborPredvolieb, text));
    }
    // The firm the monitor shows for a call from this number, with the
    // built-in country prefix and no address book.
    TMenoFirma Lookup(const std::string& number) { return HladajVolajuceho(fs, dir.Dir(), "00421", number); }

    fake::TempDir dir;
    StdFileSystem fs;
    std::string text;
};

TEST_F(ShippedTable, NamesSlovakAndForeignNumbersAsTheMonitorFormsThem) {
    const struct {
        const char* number;
        const char* firm;
    } cases[] = {
        {"0212345678", "Bratislava"},
        {"0551234567", "Košice"},
        {"0371234567", "Nitra"},
        {"0581234567", "Rožňava"},
        {"0905123456", "Mobilná sieť"},
        {"0949123456", "Mobilná sieť"},
        {"00421905123456", "Mobilná sieť"},
        {"0900123456", "Služby so zvýšenou tarifou"},
        {"0976123456", "Služby so zvýšenou tarifou"},
        {"00420212345678", "Česko"},
        {"00436641234567", "Rakúsko"},
        {"0036301234567", "Maďarsko"},
        {"0048221234567", "Poľsko"},
        {"00380441234567", "Ukrajina"},
        {"0049301234567", "Nemecko"},
        {"00442071234567", "Spojené kráľovstvo"},
        {"0012125551234", kSeverna},
        // Neither a Slovak area nor a listed country: no firm.
        {"0800123456", ""},
        {"00861012345678", ""},
    };
    for (const auto& c : cases) {
        TMenoFirma r = Lookup(c.number);
        EXPECT_EQ(r.Firma, c.firm) << c.number;
        EXPECT_EQ(r.Meno, "") << c.number;
    }
}

// Numbers in every form the call sources give: the card's international
// form " + 420…", "+" forms from a datagram or a terminal adapter, "00"
// and national forms, and numbers in no form at all (an extension, a
// subscriber number without its area code, no number).
TEST_F(ShippedTable, NamesANumberInWhateverFormTheCallSourcesGiveIt) {
    const struct {
        const char* number;
        const char* firm;
    } cases[] = {
        {" + 420212345678", "Česko"},
        {" + 421905123456", "Mobilná sieť"},
        {" + 4212123456", "Bratislava"},
        {"+420212345678", "Česko"},
        {"+421905123456", "Mobilná sieť"},
        {"+421 905 123 456", "Mobilná sieť"},
        {"+421 2 1234 5678", "Bratislava"},
        {"+421431234567", "Martin"},
        {"+421421234567", "Považská Bystrica"},
        {"+421900123456", "Služby so zvýšenou tarifou"},
        {"+48 22 123 45 67", "Poľsko"},
        {"+44 20 7123 4567", "Spojené kráľovstvo"},
        {"00420 212 345 678", "Česko"},
        {"00421905123456", "Mobilná sieť"},
        {"0905 123 456", "Mobilná sieť"},
        {"02 1234 5678", "Bratislava"},
        {"0431234567", "Martin"},
        // Not in national or international form: no country's or area's
        // line names it.
        {"123", ""},
        {"44556677", ""},
        {"212345678", ""},
        {"4212345678", ""},
        {"anonymous", ""},
        {"missing", ""},
        {" + ", ""},
    };
    for (const auto& c : cases) {
        TMenoFirma r = Lookup(c.number);
        EXPECT_EQ(r.Firma, c.firm) << '"' << c.number << '"';
        EXPECT_EQ(r.Meno, "") << c.number;
    }
}

// Country code 1 is shared by the USA, Canada and the Caribbean and
// Pacific members of the plan: each gets a text that is true for it.
TEST_F(ShippedTable, NamesEveryCountryOfTheSharedCodeOneTruly) {
    for (const char* number : {"+1 212 555 1234",    // New York
                               "+1 416 555 1234",    // Toronto
                               "+1 876 926 1234",    // Jamaica
                               "+1 809 555 1234",    // Dominican Republic
                               "+1 441 295 1234",    // Bermuda
                               "+1 671 472 1234",    // Guam
                               "0018765551234"}) {
        EXPECT_EQ(Lookup(number).Firma, kSeverna) << number;
    }
}

TEST_F(ShippedTable, EveryLineIsAPrefixInInternationalFormThatItsNumbersReach) {
    std::vector<std::string> lines;
    RiadkyAkoCitanie(text, lines);
    ASSERT_GE(lines.size(), 40u);
    for (const std::string& line : lines) {
        TPredvolba p = RozdelPredvolbu(line);
        ASSERT_EQ(p.Predvolba.compare(0, 2, "00"), 0) << line;
        ASSERT_EQ(p.Predvolba.find_first_not_of("0123456789"), std::string::npos) << line;
        ASSERT_FALSE(p.Text.empty()) << line;
        // A number under this prefix gets this line's text: no earlier,
        // shorter prefix takes it first.
        EXPECT_EQ(Lookup(p.Predvolba + "1234567").Firma, p.Text) << line;
    }
}

TEST_F(ShippedTable, IsCodePage1250WithCrLf) {
    EXPECT_NE(text.find("0042155;Košice\r\n"), std::string::npos);
    EXPECT_NE(text.find("0042138;Topoľčany\r\n"), std::string::npos);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('#'), std::string::npos);
}

}  // namespace
}  // namespace vx
