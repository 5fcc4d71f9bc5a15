#pragma once
// The sales and delivery reports of the reports window, one family: the issued invoices totalled
// per invoice for the customers (PorociloProdajePoKupcu), the received ones for the suppliers
// (PorociloProdajePoDobavitelju), and the bottled wine sold or received item by item
// (PorociloProdajeArtiklov, PorociloDobaveArtiklov). Owned by the reports window, which sets the
// period and hands over the picked party, batch and article before each reload; a summary row
// follows every group of the column the table is sorted by.
#include "cellar/SerijaListener.h"
#include "partners/StrankaListener.h"
#include "print/PorociloPogoj.h"
#include "reports/SalesReportQueries.h"
#include "warehouse/ArtikelListener.h"
#include "widgets/PregledBaze.h"

class PorociloProdaje : public PregledBaze,
                        public PorociloPogoj,
                        public StrankaListener,
                        public SerijaListener,
                        public ArtikelListener
{
public:
    using Report = salesreports::Report;

    static constexpr int kCustomerKinds = 8;
    static constexpr int kSupplierKinds = 4;

    ~PorociloProdaje() override;

    /** The invoice reports' layout under `prefix`, or the item reports' shared one. */
    static const TableColumnSpec& columnSpecification (Report report);

    /** Sets the title from the period, loads the rows of the conditions and, for the invoice
        reports, sorts them again by the header's column so the summary rows are rebuilt. */
    void reloadData() override;
    juce::String composeTitle() override;

    /** The window's conditions, then the report's own; the item reports end with their order and limit. */
    juce::String getPogoj() override;
    bool usesStartDate() const override { return true; }
    bool usesEndDate() const override { return true; }
    bool usesSerija() const override { return salesreports::listsItems (report); }
    bool usesStranka() const override { return true; }
    bool usesArtikel() const override { return salesreports::listsItems (report); }
    int getStrankaTip() const override;
    juce::String getStrankaNaslov() const override;

    Report getReportKind() const { return report; }

protected:
    PorociloProdaje (Report kind, const char* className);

private:
    Report report;
};

class PorociloProdajePoKupcu : public PorociloProdaje
{
public:
    PorociloProdajePoKupcu();
};

class PorociloProdajePoDobavitelju : public PorociloProdaje
{
public:
    PorociloProdajePoDobavitelju();
};

class PorociloProdajeArtiklov : public PorociloProdaje
{
public:
    PorociloProdajeArtiklov();
};

class PorociloDobaveArtiklov : public PorociloProdaje
{
public:
    PorociloDobaveArtiklov();
};
