// The company page reader: how the register's texts are split into the record's fields, which
// blocks of the page it reads, the account page, and its failures and log-out.
#include "partners/AjpesRegisterFixture.h"
#include "partners/WebFind.h"
#include "partners/WebGet.h"
#include "core/MyExceptions.h"

#include <gtest/gtest.h>

namespace
{
using vtest::AjpesStandIn;
using Fault = AjpesStandIn::Fault;

// Start of the transfer failure texts; the reason is joined on with a "*".
const char* const kTransferText = "Error: Sending the message to Ajpes server failed!";

// Decodes the escaped UTF-8 bytes, which juce::String would not accept from a plain char pointer.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The splitters are static and write into a record handed to them, so neither a page nor a log-in
// is needed.
TEST (CompanyPageTexts, AddressesSplitIntoStreetNumberAdditionPostAndSettlement)
{
    struct Case
    {
        const char* address;
        // Expected fields in the order of the initialisers below, which is not the order of the
        // parts in the address.
        const char *naselje, *ulica, *hisnaStevilka, *dodatek, *postnaStevilka, *posta;
    };
    // With three parts the first is the settlement; with two, the post name serves for it as well.
    // "12A" splits into number 12 and addition A. A last part without a leading number, "Gornja
    // Radgona", is all post name. Text without a comma, "Kraj 7", goes whole into postnaStevilka.
    const Case cases[] = {
        { "Dunajska cesta 5, 1000 Ljubljana", "Ljubljana", "Dunajska cesta", "5", "", "1000", "Ljubljana" },
        { "Vrh, Gorska pot 12A, 3230 Kraj", "Vrh", "Gorska pot", "12", "A", "3230", "Kraj" },
        { "Gorska pot 5 b, 1000 Kraj", "Kraj", "Gorska pot 5", "", "b", "1000", "Kraj" },
        { "Kraj 7", "", "", "", "", "Kraj 7", "" },
        { "Vrh, Gorska pot, 3230 Kraj", "Vrh", "Gorska", "", "Gorska pot", "3230", "Kraj" },
        { "  Trg 1, Gornja Radgona  ", "Gornja Radgona", "Trg", "1", "", "", "Gornja Radgona" },
        { "", "", "", "", "", "", "" },
    };
    for (auto& c : cases)
    {
        // A new record for each case, so a field the splitter leaves alone is compared as empty
        // and not with the value of the case before.
        AjpesPodjetjeRecord r;
        WebGet::splitAddress (c.address, r);
        EXPECT_EQ (r.naselje, c.naselje) << c.address;
        EXPECT_EQ (r.ulica, c.ulica) << c.address;
        EXPECT_EQ (r.hisnaStevilka, c.hisnaStevilka) << c.address;
        EXPECT_EQ (r.dodatek, c.dodatek) << c.address;
        EXPECT_EQ (r.postnaStevilka, c.postnaStevilka) << c.address;
        EXPECT_EQ (r.posta, c.posta) << c.address;
    }
}

TEST (CompanyPageTexts, TaxNumbersSplitAtTheirFirstDigit)
{
    struct Case
    {
        const char *text, *idDDV, *davcna;
    };
    // What stands before the first digit is the prefix, the rest the number, both trimmed: "SI
    // 12345678" gives "SI" and "12345678". Without a digit there is no place to split, and the
    // whole text becomes davcna.
    const Case cases[] = {
        { "SI 12345678", "SI", "12345678" },
        { "12345678", "", "12345678" },
        { " SI12345678 \n", "SI", "12345678" },
        { "ni zavezanec", "", "ni zavezanec" },
        { "", "", "" },
    };
    for (auto& c : cases)
    {
        AjpesPodjetjeRecord r;
        WebGet::splitTaxNumber (c.text, r);
        EXPECT_EQ (r.idDDV, c.idDDV) << c.text;
        EXPECT_EQ (r.davcna, c.davcna) << c.text;
    }
}

class CompanyPage : public vtest::AjpesRegisterTest
{
protected:
    CompanyPage()
    {
        // Has to come before the search: one without hits throws and logs out, which would leave
        // no session for the page reader.
        reg.serveOneCompany();
        WebFind ({}); // the log-in the page reader lives on, left in the cookie file
        // Drops the requests of the log-in and the search, so the tests count and index only those
        // of the page reader.
        reg.web.clearRequests();
    }

    juce::String failureOf (const juce::String& query)
    {
        try
        {
            // Reading both pages and logging out happen in the constructor, so a failure shows
            // here. The name keeps the line from declaring a variable called query.
            WebGet page (query);
        }
        catch (const myexceptions::AjpesException& e)
        {
            return utf8 (e.what());
        }
        catch (const std::exception& e)
        {
            // Lets the test go on with an empty text, so a wrong exception type is reported
            // together with the case it belongs to.
            ADD_FAILURE() << "another exception: " << e.what();
            return {};
        }
        ADD_FAILURE() << "the page was read";
        return {};
    }
};

TEST_F (CompanyPage, ReadsEveryFieldAndTheAccountsThenLogsOut)
{
    // By the end of this line all requests are done; getPodjetje only hands out what was read.
    WebGet page ("s=1&e=5012345000");
    const auto r = page.getPodjetje();
    EXPECT_EQ (r.maticna, "5012345000");
    EXPECT_EQ (r.idDDV, "SI");
    EXPECT_EQ (r.davcna, "12345679");
    EXPECT_EQ (r.popolnoIme, utf8 ("VINSKA KLET GORI\xc4\x8cKO, proizvodnja in prodaja vina, d.o.o."));
    EXPECT_EQ (r.kratkoIme, utf8 ("VINSKA KLET GORI\xc4\x8cKO d.o.o."));
    EXPECT_EQ (r.naselje, "Vrh");
    EXPECT_EQ (r.ulica, "Gorska pot");
    EXPECT_EQ (r.hisnaStevilka, "12");
    EXPECT_EQ (r.dodatek, "A");
    EXPECT_EQ (r.postnaStevilka, "3230");
    EXPECT_EQ (r.posta, "Kraj");
    // last link first, each in the normal form, the repeated one kept
    EXPECT_EQ (r.racuni, juce::StringArray ({ "SI56191000000123438", "SI50051008012345678", "SI56191000000123438" }));

    const auto requests = reg.requests();
    // Stops the test before the indexes below could run past a shorter list.
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].path, AjpesStandIn::kCompany);
    EXPECT_EQ (requests[0].query, "s=1&e=5012345000");
    EXPECT_EQ (requests[1].path, AjpesStandIn::kAccounts);
    // The number in this query comes from the company page, so that page has to be read before the
    // accounts.
    EXPECT_EQ (requests[1].query, "RtrFilter_Maticna=5012345000");
    EXPECT_EQ (requests[2].path, AjpesStandIn::kLogout);
    // The log-out needs the session cookie as much as the two pages do, so the cookie may not be
    // dropped before it is sent.
    for (auto& q : requests)
    {
        EXPECT_EQ (q.cookie (reg.sessionCookieName), reg.sessionCookieValue) << q.path;
        vtest::expectClientHeaders (q);
    }
}

TEST_F (CompanyPage, PagesOfOtherShapesFillWhatTheyHold)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char *popolnoIme, *kratkoIme, *posta;
    };
    // Fields are found by position: number, tax number, full name, short name. A third label
    // holding "vlo" in either case, as "Datum VLOge" does, shifts what follows, so POLNO is taken
    // from index 3 instead of 2. With three pairs the short name and the address have no source
    // and stay empty.
    const Case cases[] = {
        { "a row whose label holds \"vlo\" moves the rest by one",
          { { "Matična številka", "5012345000" }, { "Davčna številka", "SI 12345679" }, { "Datum VLOge", "1.2.2020" },
            { "Polno ime", "POLNO" }, { "Kratko ime", "KRATKO" }, { "Oblika", "d.o.o." }, { "Naslov", "Trg 1, 1000 Kraj" } },
          "POLNO", "KRATKO", "Kraj" },
        { "fewer pairs leave the missing fields empty",
          { { "Matična številka", "5012345000" }, { "Davčna številka", "SI 12345679" }, { "Polno ime", "SAMO POLNO" } },
          "SAMO POLNO", "", "" },
    };
    for (auto& c : cases)
    {
        reg.companyPairs = c.pairs;
        WebGet page ("s=1&e=5012345000");
        const auto r = page.getPodjetje();
        EXPECT_EQ (r.maticna, "5012345000") << c.name;
        EXPECT_EQ (r.davcna, "12345679") << c.name;
        EXPECT_EQ (r.popolnoIme, c.popolnoIme) << c.name;
        EXPECT_EQ (r.kratkoIme, c.kratkoIme) << c.name;
        EXPECT_EQ (r.posta, c.posta) << c.name;
        // The account page is the same in both cases, so a changed company page must not cost any
        // accounts.
        EXPECT_EQ (r.racuni.size(), 3) << c.name;
    }
}

TEST_F (CompanyPage, NoAccountLinksIsNoAccountAndNoFailure)
{
    // An empty account list is a valid result, unlike a search without hits, which throws. The
    // company's own fields must still be there.
    reg.accounts.clear();
    WebGet page ("s=1&e=5012345000");
    EXPECT_TRUE (page.getPodjetje().racuni.isEmpty());
    EXPECT_EQ (page.getPodjetje().kratkoIme, utf8 ("VINSKA KLET GORI\xc4\x8cKO d.o.o."));
    EXPECT_EQ (reg.logouts(), 1);
}

TEST_F (CompanyPage, NumbersServedWithLineBreaksStillReachTheirPages)
{
    // The line breaks are put in both places a number comes from: the cell used for the account
    // query, and the argument used for the company query. Either has to be trimmed before it goes
    // into a URL.
    reg.companyPairs[0].second = "\n      5012345000\n    ";
    WebGet page ("\n  s=1&e=5012345000 \r\n");
    EXPECT_EQ (page.getPodjetje().racuni.size(), 3);
    EXPECT_EQ (reg.requestsTo (AjpesStandIn::kCompany)[0].query, "s=1&e=5012345000");
    EXPECT_EQ (reg.requestsTo (AjpesStandIn::kAccounts)[0].query, "RtrFilter_Maticna=5012345000");
}

TEST_F (CompanyPage, ALogOutFailingAfterARightReadLeavesTheData)
{
    // After a good read a failing log-out must not throw, or the finished record would be lost.
    // The attempt still counts as one log-out although it was answered with 500.
    reg.inject (AjpesStandIn::kLogout, Fault::error500);
    WebGet page ("s=1&e=5012345000");
    EXPECT_EQ (page.getPodjetje().maticna, "5012345000");
    EXPECT_EQ (page.getPodjetje().racuni.size(), 3);
    EXPECT_EQ (reg.logouts(), 1);
}

TEST_F (CompanyPage, FailuresArriveAsRegisterExceptionsAfterOneLogOut)
{
    struct Case
    {
        const char* name;
        std::function<void (AjpesStandIn&)> arrange;
        // Null stands for "Ni zadetkov!", put in where the texts are compared.
        const char* text;
    };
    // The cases keep only the c_str() pointers, so these two strings have to be named and outlive
    // the array; a temporary would leave the pointers dangling.
    const auto http404 = (juce::String (kTransferText) + "*ajpes_reason_http*404").toStdString();
    const auto http500 = (juce::String (kTransferText) + "*ajpes_reason_http*500").toStdString();
    const Case cases[] = {
        { "company page 404", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kCompany, Fault::error404); }, http404.c_str() },
        { "account page 500", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kAccounts, Fault::error500); }, http500.c_str() },
        { "company page without its blocks", [] (AjpesStandIn& r) { r.companyBlocks = false; },
          nullptr },
        { "unreadable company page", [] (AjpesStandIn& r) { r.inject (AjpesStandIn::kCompany, Fault::unreadable); },
          "Error: unable to create new XPath context" },
        { "log-out failing after a failed read keeps the first text",
          [] (AjpesStandIn& r) {
              // The 404 of the page has to win over the 500 of the log-out.
              r.inject (AjpesStandIn::kCompany, Fault::error404);
              r.inject (AjpesStandIn::kLogout, Fault::error500);
          },
          http404.c_str() },
    };
    for (auto& c : cases)
    {
        vtest::AjpesStandIn fresh;
        fresh.serveOneCompany();
        vtest::TempFolder folder;
        fresh.configure (settings.user(), folder.get());
        WebFind ({});
        fresh.web.clearRequests();
        c.arrange (fresh);

        EXPECT_EQ (failureOf ("s=1&e=5012345000"), c.text != nullptr ? c.text : "Ni zadetkov!") << c.name;
        // One log-out is due wherever the read broke off, on the company page or only on the
        // account page.
        EXPECT_EQ (fresh.logouts(), 1) << c.name;
    }
}
} // namespace
