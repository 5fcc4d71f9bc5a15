/*
 * Builds the page set once, in the constructor, from two replaceable makers held as shared state,
 * so a maker must be set before the component is created. The closing kind picks the payment
 * methods, and the pages and their names are collected side by side before they become tabs.
 */
#include "invoices/gui/CashTabbedComponent.h"

#include "core/Log.h"
#include "fiscal/CashReportQuery.h"
#include "fiscal/gui/CashFinalize.h"
#include "fiscal/gui/CashReport.h"

namespace
{
CashTabbedComponent::PageMaker& salesMaker()
{
    static CashTabbedComponent::PageMaker maker;
    return maker;
}

CashTabbedComponent::PageMaker& vatMaker()
{
    static CashTabbedComponent::PageMaker maker;
    return maker;
}

// The order here is the tab order. A kind other than 1 or 2 gives no methods and no VAT page, so
// the component stays without tabs.
std::vector<int> methodsOf (int kind)
{
    if (kind == 1)
        return { 2, 3, 1 };
    if (kind == 2)
        return { 5, 6, 7 };
    return {};
}
} // namespace

void CashTabbedComponent::setSalesPageMaker (PageMaker maker)
{
    salesMaker() = std::move (maker);
}

void CashTabbedComponent::setVatPageMaker (PageMaker maker)
{
    vatMaker() = std::move (maker);
}

CashTabbedComponent::CashTabbedComponent (juce::Component* owner, int kind, int premise, int cashRegister)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), parent (owner)
{
    setName ("VindorTabbedComponent");
    juce::StringArray names;
    for (int method : methodsOf (kind))
    {
        auto page = salesMaker() ? salesMaker() (method, premise, cashRegister)
                                 : std::make_unique<CashReport> (method, premise, cashRegister);
        pages.add (page.release());
        names.add (cashreport::paymentMethodText (method));
    }
    if (kind == 1 || kind == 2)
    {
        // An empty maker and a maker returning null end alike: a log line and no tab, with pages
        // and names still paired by index.
        if (auto page = vatMaker() ? vatMaker() (kind, premise, cashRegister) : nullptr)
        {
            pages.add (page.release());
            names.add (TRANS ("DDVPregledRacuni"));
        }
        else
            vindoro::vlog ("CashTabbedComponent", "WARNING: no VAT overview page handed down");
    }
    if (! pages.isEmpty())
    {
        const auto colour = findColour (juce::TabbedComponent::backgroundColourId);
        // The false leaves deletion to the pages array; with true the tabs would delete each page
        // as well.
        for (int i = 0; i < pages.size(); ++i)
            addTab (names[i], colour, pages[i], false);
    }
}

CashTabbedComponent::~CashTabbedComponent()
{
    // The tabs must let go of the pages before these are deleted, as they hold plain pointers to
    // them.
    clearTabs();
    for (int i = pages.size(); --i >= 0;)
        pages.remove (i, true);
}

void CashTabbedComponent::lookAndFeelChanged()
{
    // A page whose tab is not selected is no child of the tabbed component, so the change would
    // not reach it by itself.
    for (int i = pages.size(); --i >= 0;)
        pages[i]->sendLookAndFeelChange();
    const auto colour = findColour (juce::TabbedComponent::backgroundColourId);
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour (i, colour);
    // The label exists just to ask the look and feel for its font; a font height of 15 gives a tab
    // bar 30 deep.
    juce::Label probe ("bla", {});
    const int depth = (int) (2.0f * juce::Desktop::getInstance().getDefaultLookAndFeel().getLabelFont (probe).getHeight());
    if (depth != getTabBarDepth())
        setTabBarDepth (depth);
}

void registerCashSaleTabs()
{
    CashFinalize::setTabsMaker ([] (juce::Component& parent, int kind, int premise, int cashRegister) -> std::unique_ptr<juce::TabbedComponent>
                                { return std::make_unique<CashTabbedComponent> (&parent, kind, premise, cashRegister); });
}
