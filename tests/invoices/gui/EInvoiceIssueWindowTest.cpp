// Issuing a document paid by e-invoice from its window under Xvfb, through the program's own
// e-invoice builder, on the settings a fresh installation writes with the e-invoice certificate
// chosen: the e-invoice is written and signed into folders of its own, made for the user alone when
// first needed; and what the e-invoice needs is checked before the document takes its number, so a
// document that cannot have one stays as it was and the person is told why.
#include "app/StartupSettings.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/FiscalTestPki.h"
#include "widgets/PrintDialog.h"

#include <sys/stat.h>

using namespace invtest;

namespace
{
constexpr int kOwnCompany = 10, kPaidByEInvoice = 6;

int eInvoiceFolderMode (const juce::File& folder)
{
    struct stat info {};
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return -1;
    return (int) (info.st_mode & 0777);
}

class EInvoiceIssueWindow : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The three parties as an e-invoice names them: address, bank account and its SWIFT code.
        exec ("INSERT INTO stranka(id,ime,ulica,hisnast,naselje,postnast,postaime,drzava,davcna,maticna,tipstranke,active) VALUES"
              " (10,'Vinska klet Kos d.o.o.','Vinska cesta','4','Ormoz','2270','Ormoz',185,'SI12345678','1234567000',8,1)");
        exec ("INSERT INTO banka(id,stranka,swift) VALUES (20,10,'ABCDSI2L')");
        exec ("INSERT INTO iban(id,stranka,banka,iban) VALUES (20,10,20,'SI56191000000123438'),(21,40,20,'SI56020100012345678'),"
              "(22,44,20,'SI56020100012345679')");
        exec ("UPDATE stranka SET iban=20 WHERE id=10");
        exec ("UPDATE stranka SET ulica='Trzaska cesta',hisnast='12',postnast='1000',postaime='Ljubljana',iban=21 WHERE id=40");
        exec ("UPDATE stranka SET ulica='Glavni trg',hisnast='1',postnast='2000',postaime='Maribor',iban=22 WHERE id=44");
        company.id = kOwnCompany;
        company.ime = "Vinska klet Kos d.o.o.";
        company.naselje = "Ormoz";

        // What start-up writes on a new installation, none of its folders made yet; then the
        // company's e-invoice certificate chosen on the settings page.
        auto& s = db.settings().user();
        vindoro::startup::writeMissingDefaults (s, fresh(), vtest::resourcesFolder());
        s.setValue ("tempfolder", fresh().getChildFile ("predogled").getFullPathName() + "/");
        s.setValue ("eracun_cert", vtest::FiscalTestPki::get().companyP12.getFullPathName());
        s.setValue ("eracun_password", vtest::FiscalTestPki::kPassword);
        s.setValue ("eracun_ca_cert", vtest::FiscalTestPki::get().caCertificate.getFullPathName());
        ASSERT_FALSE (fresh().exists());
    }

    juce::File fresh() const { return work.get().getChildFile ("Vindoro"); }
    juce::File folderOf (const char* key) { return juce::File (db.settings().user().getValue (key)); }

    /** Document `id`, an invoice paid by e-invoice to the home buyer, delivered to 44: one line of 2 x 10.00 at 22 %. */
    void store (int id)
    {
        storeDocument (id, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto",
                       ",40,44," + juce::String (kPaidByEInvoice) + ",1,'2023-03-02 10:00:00'");
        storeLine (id, "S", kGeneralRate);
    }

    Racun* open (int id)
    {
        window = openAsTheListDoes (id, opener);
        opener.currentChild = window;
        return dynamic_cast<Racun*> (window->getAction());
    }
    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::StringArray messages() const
    {
        juce::StringArray out;
        for (auto& q : answers.asked)
            out.add (q.message);
        return out;
    }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
    vtest::TempFolder work;
};
} // namespace

TEST_F (EInvoiceIssueWindow, AFreshInstallationWritesTheEInvoiceSignedIntoItsOwnFolders)
{
    const auto unsignedFolder = folderOf ("xml_eracun_eslog_dir");
    const auto signedFolder = folderOf ("xml_eracun_signed_eslog_dir");
    ASSERT_TRUE (unsignedFolder.isAChildOf (fresh())) << unsignedFolder.getFullPathName();
    ASSERT_TRUE (signedFolder.isAChildOf (fresh())) << signedFolder.getFullPathName();
    ASSERT_NE (unsignedFolder, signedFolder);

    store (1);
    auto* w = open (1);
    ASSERT_NE (w, nullptr);
    answers.asked.clear();
    const bool issued = w->buttonAction (ButtonCode::ok);
    EXPECT_TRUE (issued) << w->errorMessage;
    EXPECT_EQ (w->errorMessage, "");
    EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString ("|");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "30");
    const auto label = stored ("SELECT oznaka FROM racun WHERE id=1");
    EXPECT_TRUE (unsignedFolder.getChildFile (label + ".xml").existsAsFile()) << label;
    EXPECT_TRUE (signedFolder.getChildFile (label + "_signed.xml").existsAsFile()) << label;
    // The company's e-invoices are the user's alone.
    EXPECT_EQ (eInvoiceFolderMode (unsignedFolder), 0700);
    EXPECT_EQ (eInvoiceFolderMode (signedFolder), 0700);
    EXPECT_NE (getPrintDialog (*w), nullptr);
}

// Each thing the e-invoice needs is checked before the number is used: the document is refused with
// the reason named, nothing of it is booked, and no e-invoice file is written.
TEST_F (EInvoiceIssueWindow, WhatTheEInvoiceLacksIsNamedBeforeTheDocumentTakesItsNumber)
{
    auto& settings = db.settings().user();
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        juce::StringArray named;   // the translated parts the message must contain
    };
    const Case cases[] = {
        { "the buyer has no bank account", [this] { exec ("UPDATE stranka SET iban=NULL WHERE id=40"); },
          { TRANS ("missing IBAN"), "Doma d.o.o." } },
        { "the recipient's bank has no SWIFT code",
          [this] {
              exec ("INSERT INTO banka(id,stranka,swift) VALUES (21,44,'')");
              exec ("UPDATE iban SET banka=21 WHERE id=22");
          },
          { TRANS ("missing swift"), "Skladisce kupca" } },
        { "a line measured in grams per hectolitre", [this] { exec ("UPDATE postavka SET enota='g/hl'"); },
          { TRANS ("eslog_enota_brez_kode"), "g/hl" } },
        { "no certificate file", [&] { settings.setValue ("eracun_cert", fresh().getChildFile ("none.p12").getFullPathName()); },
          { TRANS ("eslog_potrdila_ni_mogoce_odpreti") } },
        { "the certificate's password wrong", [&] { settings.setValue ("eracun_password", "napacno"); },
          { TRANS ("eslog_potrdila_ni_mogoce_prebrati") } },
        { "a file in the way of the e-invoices' folders",
          [this] {
              fresh().getChildFile ("eracuni").deleteRecursively();
              fresh().createDirectory();
              fresh().getChildFile ("eracuni").replaceWithText ("x");
          },
          { TRANS ("Cannot create the folder:") } },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        store (++id);
        c.arrange();
        auto* w = open (id);
        ASSERT_NE (w, nullptr);
        const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "prenos" });
        answers.asked.clear();
        w->errorMessage.clear();
        EXPECT_FALSE (w->buttonAction (ButtonCode::ok));
        EXPECT_TRUE (w->errorMessage.startsWith (TRANS ("Cannot create ESlog!"))) << w->errorMessage;
        for (const auto& part : c.named)
            EXPECT_TRUE (w->errorMessage.contains (part)) << w->errorMessage << " lacks " << part;
        EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "glavna", "prenos" }), before);
        EXPECT_FALSE (messages().contains (TRANS ("ERacun NOT ready!"))) << messages().joinIntoString ("|");
        EXPECT_EQ (getPrintDialog (*w), nullptr);
        EXPECT_EQ (folderOf ("xml_eracun_eslog_dir").getNumberOfChildFiles (juce::File::findFiles), 0);
        wtest::closeOpenWindows();

        // Put right, the same document is issued with its e-invoice.
        exec ("UPDATE stranka SET iban=21 WHERE id=40");
        exec ("UPDATE iban SET banka=20 WHERE id=22");
        exec ("UPDATE postavka SET enota='kos'");
        settings.setValue ("eracun_cert", vtest::FiscalTestPki::get().companyP12.getFullPathName());
        settings.setValue ("eracun_password", vtest::FiscalTestPki::kPassword);
        if (fresh().getChildFile ("eracuni").existsAsFile())
            fresh().getChildFile ("eracuni").deleteFile();
        auto* again = open (id);
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (again->buttonAction (ButtonCode::ok)) << again->errorMessage;
        EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=" + juce::String (id)), "30");
        EXPECT_TRUE (folderOf ("xml_eracun_signed_eslog_dir").getChildFile (stored ("SELECT oznaka FROM racun WHERE id=" + juce::String (id))
                                                                             + "_signed.xml").existsAsFile());
        wtest::closeOpenWindows();
        for (auto* key : { "xml_eracun_eslog_dir", "xml_eracun_signed_eslog_dir" })
            for (const auto& file : folderOf (key).findChildFiles (juce::File::findFiles, false))
                file.deleteFile();
    }
}
