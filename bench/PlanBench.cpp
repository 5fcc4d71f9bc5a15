// A warehouse plan of 2,000 storage entries: the canvas's load with its tiles at zoom 10 beside its
// storage-entry query stepped bare, every column of every row read; one full paint of the plan into an image beside a paint of 2,000
// plain rounded rectangles; and what a person waits for on screen, a repaint of a 1600x1000
// viewport scrolled into the plan, beside drawing the rectangles of the tiles that viewport shows.
// All in the same run.
#include "BenchDatabase.h"
#include "SameWork.h"
#include "StepEveryColumn.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "frame/ArticlePictures.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/Skladisce.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kEntries = 2000;
constexpr int kWarehouse = 1;
// The plan's articles come after those the shipped database holds (its "Prosto" is article 1).
constexpr int kFirstArticle = 1001;

struct PlanBenchDatabase : BenchDatabase
{
    PlanBenchDatabase() : BenchDatabase ("plan.db")
    {
        SQLtoXml q;
        // A refused row would leave a plan without tiles, and every figure below would measure nothing.
        for (const juce::String& sql :
             { juce::String ("INSERT INTO sorta(id,sorta,okrajsano,barva,active,tip) VALUES (10,'Modra frankinja','MF',-3407872,1,0)"),
               juce::String ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (5,'Bordo',0.75,7,1)"),
               juce::String ("INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo) VALUES (5,'A1',2021,10,5,2,600)"),
               juce::String ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1)"),
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (kEntries - 1) + ") "
               "INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) "
                   "SELECT " + juce::String (kFirstArticle) + " + i, 'Artikel ' || (i + 1), CASE WHEN i % 2 = 0 THEN 3 ELSE 2 END, 1.5, 7, 32, 1, 5, 1 FROM n",
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (kEntries - 1) + ") "
               "INSERT INTO hramba(skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) "
                   "SELECT 1, " + juce::String (kFirstArticle) + " + i, i % 300, 110 * (i % 45), 110 * (i / 45), 0, 1, 0 FROM n" })
            if (! q.sqlQueryNA (sql) && failed.isEmpty())
                failed = sql + ": " + q.lastError;
        for (auto* name : { "steklenica.svg", "skatla.svg" })
            pictures.add (juce::Drawable::createFromSVGFile (juce::File (VINDORO_SOURCE_DIR).getChildFile ("resources").getChildFile (name))
                              .release());
        ArticlePictures::setSource ([] (int index) { return planDatabase().pictures[index]; });
    }
    ~PlanBenchDatabase()
    {
        ArticlePictures::setSource (nullptr);
    }

    static PlanBenchDatabase& planDatabase();

    juce::OwnedArray<juce::Drawable> pictures;
    juce::String failed;   // the first refused fixture statement, empty when all were stored
};

PlanBenchDatabase& PlanBenchDatabase::planDatabase()
{
    static PlanBenchDatabase db;
    return db;
}

/** False, with the reason on the state, when the fixture or the canvas leaves nothing to measure. */
bool planIsThere (benchmark::State& state, Skladisce& canvas)
{
    if (auto& failed = PlanBenchDatabase::planDatabase().failed; failed.isNotEmpty())
        state.SkipWithError (("the plan's rows were not stored: " + failed).toRawUTF8());
    else if (canvas.getArtikli().size() != kEntries)
        state.SkipWithError ("the plan does not show a tile for every storage entry");
    else
        return true;
    return false;
}

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

std::unique_ptr<Skladisce> loadedCanvas()
{
    SkladisceRecord record;
    record.id = kWarehouse;
    auto canvas = std::make_unique<Skladisce> (record, nullptr, 10.0f);
    canvas->initArtikli();
    return canvas;
}

void BM_PlanLoadBesideBareQuery (benchmark::State& state)
{
    PlanBenchDatabase::planDatabase();
    if (! planIsThere (state, *loadedCanvas()))
        return;
    double bare = 0, load = 0;
    int tiles = 0;
    const auto sql = Hramba::getSelectSQL (kWarehouse, -1);
    SteppedRows bareRows;
    {
        SameWork work;
        if (! work.holds (state, [] { loadedCanvas(); }, [&] { stepEveryColumn (sql); }))
            return;
    }
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepEveryColumn (sql);
        bare += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        {
            auto canvas = loadedCanvas();
            tiles = canvas->getArtikli().size();
        }
        load += msSince (t);
    }
    if (! bareRows.ok || bareRows.rows() != tiles)
    {
        state.SkipWithError (("the plan shows " + juce::String (tiles) + " tiles, the bare loop read " + juce::String (bareRows.rows())).toRawUTF8());
        return;
    }
    state.counters["tiles"] = tiles;
    state.counters["bare_query_ms"] = bare / (double) state.iterations();
    state.counters["load_ms"] = load / (double) state.iterations();
    state.counters["ratio"] = load / bare;
}
BENCHMARK (BM_PlanLoadBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (3);

void BM_PlanPaintBesideRectangles (benchmark::State& state)
{
    PlanBenchDatabase::planDatabase();
    auto canvas = loadedCanvas();
    if (! planIsThere (state, *canvas))
        return;
    const auto bounds = canvas->getLocalBounds();
    benchmark::DoNotOptimize (canvas->createComponentSnapshot (bounds)); // pictures drawn once per size, as on screen

    double plain = 0, plan = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        {
            juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
            juce::Graphics g (image);
            g.setColour (juce::Colours::green.withAlpha (0.4f));
            for (int i = 0; i < kEntries; ++i)
                g.drawRoundedRectangle (juce::Rectangle<float> ((float) (110 * (i % 45)) + 2.0f, (float) (110 * (i / 45)) + 2.0f, 96.0f, 96.0f),
                                        10.0f, 3.0f);
            benchmark::DoNotOptimize (image);
        }
        plain += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (canvas->createComponentSnapshot (bounds));
        plan += msSince (t);
    }
    state.counters["tiles"] = canvas->getArtikli().size();
    state.counters["rectangles_ms"] = plain / (double) state.iterations();
    state.counters["paint_ms"] = plan / (double) state.iterations();
    state.counters["ratio"] = plan / plain;
}
BENCHMARK (BM_PlanPaintBesideRectangles)->Unit (benchmark::kMillisecond)->Iterations (3);

void BM_PlanViewportRepaintBesideVisibleRectangles (benchmark::State& state)
{
    PlanBenchDatabase::planDatabase();
    auto canvas = loadedCanvas();
    if (! planIsThere (state, *canvas))
        return;
    juce::Viewport viewport;
    viewport.setViewedComponent (canvas.get(), false);
    viewport.setBounds (0, 0, 1600, 1000);
    // Into the middle of the plan, so tiles are cut at every edge of the view.
    viewport.setViewPosition (canvas->getWidth() / 3 + 55, canvas->getHeight() / 3 + 55);
    const auto view = viewport.getViewArea();
    const auto snapshotBounds = viewport.getLocalBounds();
    benchmark::DoNotOptimize (viewport.createComponentSnapshot (snapshotBounds)); // pictures drawn once per size, as on screen

    std::vector<juce::Rectangle<float>> visible;
    for (auto* tile : canvas->getArtikli())
        if (tile->getBounds().intersects (view))
            visible.push_back (tile->getBounds().toFloat().reduced (2.0f) - view.getPosition().toFloat());
    if (visible.empty())
    {
        state.SkipWithError ("the viewport shows no tile");
        return;
    }

    double plain = 0, repaint = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        {
            juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
            juce::Graphics g (image);
            g.setColour (juce::Colours::green.withAlpha (0.4f));
            for (auto& r : visible)
                g.drawRoundedRectangle (r, 10.0f, 3.0f);
            benchmark::DoNotOptimize (image);
        }
        plain += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (viewport.createComponentSnapshot (snapshotBounds));
        repaint += msSince (t);
    }
    viewport.setViewedComponent (nullptr, false);
    state.counters["visible_tiles"] = (double) visible.size();
    state.counters["rectangles_ms"] = plain / (double) state.iterations();
    state.counters["repaint_ms"] = repaint / (double) state.iterations();
    state.counters["ratio"] = repaint / plain;
}
BENCHMARK (BM_PlanViewportRepaintBesideVisibleRectangles)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
