// The closing window's tabs with counting stand-in pages: which pages a closing kind gets and
// their names, the tab bar's depth after a look-and-feel change, and each page deleted once.
#include "invoices/gui/CashTabbedComponent.h"

#include "app/SubsystemRegistration.h"
#include "fiscal/CashReportQuery.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Counts
{
    juce::StringArray made;
    int deleted = 0;
};

class CountingPage : public juce::Component
{
public:
    // The label goes into `made` during construction, so the order of the strings there is the
    // order in which the pages were made.
    CountingPage (Counts& c, const juce::String& what) : counts (c) { counts.made.add (what); }
    ~CountingPage() override { ++counts.deleted; }

private:
    Counts& counts;
};

/** Puts counting makers in place while it lives; the program's makers come back after. */
struct StandInPages
{
    Counts counts;
    // The makers write their arguments into the label, so "sales 2/3/4" means method 2, premise 3,
    // cash register 4. Both lambdas capture `this`, so this object must outlive the pages they
    // make and must not be copied or moved while they are in place.
    StandInPages()
    {
        CashTabbedComponent::setSalesPageMaker ([this] (int method, int premise, int cashRegister)
                                                { return std::make_unique<CountingPage> (counts, "sales " + juce::String (method) + "/"
                                                                                                     + juce::String (premise) + "/"
                                                                                                     + juce::String (cashRegister)); });
        CashTabbedComponent::setVatPageMaker ([this] (int kind, int premise, int cashRegister)
                                              { return std::make_unique<CountingPage> (counts, "vat " + juce::String (kind) + "/"
                                                                                                   + juce::String (premise) + "/"
                                                                                                   + juce::String (cashRegister)); });
    }
    ~StandInPages()
    {
        // The program's makers, as start-up hands them down.
        CashTabbedComponent::setSalesPageMaker (nullptr);
        registerSubsystems();
    }
};

class LargeLabels : public juce::LookAndFeel_V4
{
public:
    juce::Font getLabelFont (juce::Label&) override { return juce::Font (20.0f); }
};
} // namespace

TEST (CashSaleTabs, EachClosingKindGetsItsPagesInOrder)
{
    // JUCE takes ownership of the mappings. They have to be in place before the table below is
    // built, because its TRANS calls run at that moment.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    struct Case
    {
        int kind;
        juce::StringArray names;
        juce::StringArray pages;
    };
    // The tabs are made below with premise 3 and cash register 4, hence the endings. Kind 1 asks
    // for methods 2, 3 and 1 in that order, kind 2 for 5, 6 and 7, and the VAT page comes last
    // with the kind itself as its first number. Kinds 0 and 3 get no pages.
    const Case cases[] = {
        { 1, { TRANS ("NP_Gotovina"), TRANS ("NP_Kartica"), TRANS ("NP_Cek"), TRANS ("DDVPregledRacuni") },
          { "sales 2/3/4", "sales 3/3/4", "sales 1/3/4", "vat 1/3/4" } },
        { 2, { TRANS ("NP_TRR"), TRANS ("NP_ERacun"), TRANS ("NP_Kompenzacija"), TRANS ("DDVPregledRacuni") },
          { "sales 5/3/4", "sales 6/3/4", "sales 7/3/4", "vat 2/3/4" } },
        { 0, {}, {} },
        { 3, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        // Made anew for each case so the counts start at zero, and outside the inner block so they
        // can still be read once the tabs are gone.
        StandInPages standIn;
        {
            juce::Component parent;
            CashTabbedComponent tabs (&parent, c.kind, 3, 4);
            EXPECT_EQ (tabs.getName(), "VindorTabbedComponent");
            EXPECT_EQ (tabs.getTabNames(), c.names);
            EXPECT_EQ (standIn.counts.made, c.pages);
            ASSERT_EQ (tabs.getNumPages(), c.pages.size());
            for (int i = 0; i < tabs.getNumPages(); ++i)
                EXPECT_EQ (tabs.getTabContentComponent (i), tabs.getPage (i));
        }
        EXPECT_EQ (standIn.counts.deleted, c.pages.size()) << "each page deleted once";
    }
    // The tab's caption and the report's text for payment method 2 must agree.
    EXPECT_EQ (TRANS ("NP_Gotovina"), cashreport::paymentMethodText (2));
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (CashSaleTabs, TheTabBarIsTwiceTheLabelFontDeep)
{
    StandInPages standIn;
    LargeLabels large;
    auto& desktop = juce::Desktop::getInstance();
    // Kept so the old default can be put back at the end; `large` is a local and the desktop must
    // not go on pointing at it.
    auto* before = &desktop.getDefaultLookAndFeel();
    CashTabbedComponent tabs (nullptr, 1, 3, 4);
    tabs.setSize (600, 400);
    desktop.setDefaultLookAndFeel (&large);
    // The tabs have no parent to pass the change on, so they are told directly.
    tabs.sendLookAndFeelChange();
    // Twice the 20 point label font gives 40.
    EXPECT_EQ (tabs.getTabBarDepth(), 40);
    EXPECT_EQ (tabs.getPage (0)->getY(), 40) << "the pages move down";
    desktop.setDefaultLookAndFeel (before == &large ? nullptr : before);
}
