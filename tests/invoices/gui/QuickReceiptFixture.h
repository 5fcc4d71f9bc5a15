#pragma once
// The quick receipt's fixture: the document windows' database and parties, the own company as a
// receipt prints it, the Slovenian language object (a print may switch it), a temporary folder for
// previews, and item rows as a browser's drag carries them.
#include "core/Globals.h"
#include "core/VindorLanguage.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/QRacun.h"

namespace invtest
{
class QuickReceiptFixture : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        setUpPrinting();
        company.email = "info@kos.si";
        company.davcna = "SI12345678";
        company.maticna = "1234567000";
        db.settings().user().setValue ("uporabnikdolgoime", "Ana Kos");
    }

    /** A new receipt in a framework window, with the board's window buttons. */
    QRacun* open (int width = 1200, int height = 760)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        auto* content = new QRacun();
        window = VindorWindow::launchNormal (TRANS ("Blagajna"), content, &opener, &opener);
        opener.currentChild = window;
        window->setSize (width, height);
        wtest::pump (150);
        return content;
    }

    /** A line of a stored document (kind 5 a service, 2 goods), price and quantity as typed. */
    void storeItem (int racunId, const juce::String& ident, const juce::String& opis, const juce::String& kolicina,
                    const juce::String& cena, int ddv, int tip = 5, int artikel = 1, int link = 0, const juce::String& enota = "kos")
    {
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
              + juce::String (racunId) + "," + juce::String (tip) + "," + juce::String (artikel) + "," + juce::String (link) + ",'"
              + ident + "','" + opis + "'," + kolicina + ",'" + enota + "'," + cena + ",0," + juce::String (ddv) + ")");
    }

    /** What dragging every line of stored document `racunId` out of its item list carries. */
    static juce::String dragOfLines (int racunId)
    {
        PregledBazePostavka list (nullptr, false);
        list.sqlQuery (PregledBazePostavka::itemQuery() + juce::String (racunId));
        juce::SparseSet<int> all;
        all.addRange ({ 0, list.getNumRows() });
        return list.getDragSourceDescription (all).toString();
    }

    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
};
} // namespace invtest
