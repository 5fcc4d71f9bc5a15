#pragma once
// The tabs of the cash-register closing: one sales page per payment method of the closing kind
// (1: cash, card, cheque; 2: transfer, e-invoice, compensation) and the VAT overview last. The pages
// come from two makers, so the VAT overview of the reports (above this layer) is handed down at
// start-up; the component owns its pages and deletes each once, last first.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CashTabbedComponent : public juce::TabbedComponent
{
public:
    /** Makes one page: a payment method (sales page) or a closing kind (VAT page), premise, register. */
    using PageMaker = std::function<std::unique_ptr<juce::Component> (int code, int premise, int cashRegister)>;

    /** Replaces the maker of the sales pages (empty: the cash-register report). */
    static void setSalesPageMaker (PageMaker maker);
    /** Replaces the maker of the VAT page (empty: no VAT page). */
    static void setVatPageMaker (PageMaker maker);

    CashTabbedComponent (juce::Component* parent, int kind, int premise, int cashRegister);
    ~CashTabbedComponent() override;

    void lookAndFeelChanged() override;

    /** The pages in tab order. */
    int getNumPages() const { return pages.size(); }
    juce::Component* getPage (int index) const { return pages[index]; }

private:
    juce::Component* parent;
    juce::OwnedArray<juce::Component> pages;

    JUCE_DECLARE_NON_COPYABLE (CashTabbedComponent)
};

/** Hands the closing window (in the fiscal layer, below this one) its tab set. Called at start-up. */
void registerCashSaleTabs();
