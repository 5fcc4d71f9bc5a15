// Every request to end the program, under Xvfb in Slovenian, while a document opened from the main
// board is being corrected (its stock taken back from an issued invoice): the operating system's
// quit request, the update checker's shutdown request, Ctrl+C in the starting terminal and the
// system's termination request ask about the correction as the main
// window's close box does, and a person who keeps the document open keeps the program running,
// the correction and its stock as they were.
#include "app/ApplicationStartup.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "app/VindorApplication.h"
#include "frame/KWManager.h"
#include "invoices/IssuingFixture.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/QRacun.h"
#include "support/BrowserTestParts.h"
#include "platform/QuitSignals.h"
#include "widgets/PrintDialog.h"

#include <csignal>
#include <functional>

namespace
{
constexpr int kTransfer = 5;
constexpr int kCorrectInvoice = 122;
constexpr int kNo = 2;

class QuittingOverACorrection : public invtest::DocumentFixture
{
protected:
    static juce::JUCEApplicationBase* create() { return new VindorApplication(); }

    void SetUp() override
    {
        // The framework accepts an application object only in a program with an application
        // factory, as the real entry has; the object is made before the fixture's own company
        // record takes the place of the application's.
        juce::JUCEApplicationBase::createInstance = &create;
        app = std::make_unique<VindorApplication>();
        DocumentFixture::SetUp();
        company.davcna = "SI12345678";
        exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Skladisce')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (12,'Zaboj',2,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1)");
        main = new MainWindowCallback ("Vindoro");
        board = main->getWindow().getContent();
        board->removeIntroScreen();
        ApplicationStartup::routeQuitSignals();
    }

    void TearDown() override
    {
        vindoro::quitsignals::remove();
        // The main window is no framework window: the manager finishes it, as the quit does.
        if (main != nullptr)
            KWManager::getInstance()->endKWindow (&main->getWindow(), 0);
        wtest::pump();
        DocumentFixture::TearDown();
        app.reset();
        juce::JUCEApplicationBase::createInstance = nullptr;
    }

    /** Document 1, 5 crates paid by transfer, issued from its window opened over the board and
        then opened for correction: its stock is back in storage entry 1. */
    Racun* documentInCorrection()
    {
        storeDocument (1, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda", ",40,44," + juce::String (kTransfer) + ",1");
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES "
              "(1,2,12,1,'Z','Zaboj',5,'kos',10,0," + juce::String (invtest::kGeneralRate) + ")");
        window = openAsTheListDoes (1, *board);
        auto* w = window != nullptr ? dynamic_cast<Racun*> (window->getAction()) : nullptr;
        if (w == nullptr)
            return nullptr;
        auto* ok = wtest::windowButton (*window, TRANS ("ZakljuciRacun"));
        if (ok == nullptr)
            return nullptr;
        ok->triggerClick();
        wtest::pump (200);
        if (auto* dialog = getPrintDialog (*w))
            if (auto* kw = dynamic_cast<KWindow*> (dialog->getTopLevelComponent()))
                kw->closeKW();
        wtest::pump (100);
        answers.then (1);
        const int index = w->buttonCodes.indexOf (kCorrectInvoice);
        if (index < 0)
            return nullptr;
        w->itemButtons[index]->triggerClick();
        wtest::pump (200);
        return w;
    }

    juce::String stock() { return vtest::valueOf (db.file(), "SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=1"); }

    std::unique_ptr<VindorApplication> app;
    MainWindowCallback* main = nullptr;   // the window manager owns it
    MainContentComponent* board = nullptr;
    juce::Component::SafePointer<VindorWindow> window;
    invtest::ScriptedFiscal fiscal;
};
} // namespace

TEST_F (QuittingOverACorrection, EveryQuitAsksAsTheCloseBoxDoesAndKeepingTheDocumentKeepsTheProgram)
{
    auto* w = documentInCorrection();
    ASSERT_NE (w, nullptr);
    ASSERT_TRUE (w->correctMode) << w->errorMessage;
    ASSERT_EQ (stock(), "20");

    struct Road
    {
        const char* name;
        std::function<void()> quit;
    };
    const Road roads[] = {
        { "the main window's close box", [this] { main->getWindow().closeButtonPressed(); } },
        { "the operating system's quit request", [this] { app->systemRequestedQuit(); } },
        { "the update checker's shutdown request", [] { shutdownRequestCallback(); } },
        { "Ctrl+C in the starting terminal", [] { std::raise (SIGINT); } },
        { "the system's termination request", [] { std::raise (SIGTERM); } },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        answers.asked.clear();
        answers.then (kNo);   // no: go on correcting
        road.quit();
        wtest::pump (200);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
        // Titled by what it asks, not by one of its own answers.
        EXPECT_EQ (answers.asked[0].title, TRANS ("cancel edit title"));
        EXPECT_NE (answers.asked[0].title, TRANS ("Cancel"));
        EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "the program quit over the document";
        ASSERT_NE (window.getComponent(), nullptr);
        EXPECT_TRUE (w->correctMode);
        EXPECT_EQ (stock(), "20");
        EXPECT_TRUE (main->getWindow().isShowing());
    }
}

// A sale written at the cash desk and not saved is work the quit asks about too, as the desk's
// own Zapri does: keeping it keeps the program and the line.
TEST_F (QuittingOverACorrection, QuittingOverASaleNotYetSavedAsksAsZapriDoes)
{
    // Opened with the bar the board's "Blagajna" gives it.
    board->clearButtons();
    for (const auto& [caption, code] : { std::pair { "Close", ButtonCode::cancelAsk }, std::pair { "Print", ButtonCode::print },
                                         std::pair { "SavePostavko", ButtonCode::saveItem }, std::pair { "ZakljuciRacun", ButtonCode::ok } })
        board->addButton (TRANS (caption), code);
    auto* desk = dynamic_cast<VindorWindow*> (launchQRacun (TRANS ("Blagajna"), board, board));
    wtest::pump (250);
    ASSERT_NE (desk, nullptr);
    juce::Component::SafePointer<VindorWindow> deskRef (desk);
    auto* sale = dynamic_cast<QRacun*> (desk->getAction());
    ASSERT_NE (sale, nullptr);
    ASSERT_TRUE (wtest::clickOn (*sale->itemButtons[sale->buttonCodes.indexOf (5)]));
    wtest::pump (100);
    ASSERT_EQ (sale->postavke->getNumRows(), 1);
    btest::typeIntoCell (*sale->postavke, 0, "Cena", "15");

    for (const auto& road : { std::pair<const char*, std::function<void()>> { "the main window's close box", [this] { main->getWindow().closeButtonPressed(); } },
                              std::pair<const char*, std::function<void()>> { "Ctrl+C in the starting terminal", [] { std::raise (SIGINT); } } })
    {
        SCOPED_TRACE (road.first);
        answers.asked.clear();
        answers.then (kNo);
        road.second();
        wtest::pump (200);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
        EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "the program quit over the sale";
        ASSERT_NE (deskRef.getComponent(), nullptr) << "the sale is gone";
        EXPECT_EQ (sale->postavke->getNumRows(), 1);
    }
}
