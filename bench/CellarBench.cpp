// A cellar of 500 vessels: loading the canvas (Klet::loadPosode: the vessel query, one vessel
// component each, stacking, zoom, fitting) beside the vessel query stepped bare, every column of
// every row read ("load_to_query_ratio"; aim: within 3 times), and one paint of the whole canvas into an image
// beside drawing the vessel pictures 500 times at the same places ("paint_to_pictures_ratio";
// aim: a repaint well under 100 ms, reported as "paint_ms").
#include "BenchDatabase.h"
#include "SameWork.h"
#include "StepEveryColumn.h"
#include "cellar/VesselQuery.h"
#include "cellar/gui/Klet.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kVessels = 500;
// With 500 vessels this makes 20 rows.
constexpr int kPerRow = 25;

/** A copy of the shipped database with cellar 1 of 500 vessels of every kind: a third empty, a
    third holding one wine, a third holding two wines under a declaration. */
struct CellarDatabase : BenchDatabase
{
    CellarDatabase() : BenchDatabase ("bench.db")
    {
        // Put before an INSERT ... SELECT, this yields i = 1 to 500, so one statement fills a
        // table.
        const juce::String n = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               + juce::String (kVessels) + ") ";
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO klet(id,ime) VALUES (1,'Velika klet')");
        q.sqlQueryNA ("INSERT INTO sorta(id,sorta,okrajsano,barva,active,tip) VALUES (3,'Sauvignon','SAU',16777011,1,1),"
                      "(4,'Modra frankinja','MF',-3407872,1,0)");
        q.sqlQueryNA ("INSERT INTO vino(id,letnik,sorta) VALUES (7,2019,3),(8,2020,4)");
        // Vessel 26, for example, starts the second row at x 0, y 120, with kind 2 + 26 % 7 = 7
        // and volume 500 + 5 * 250 = 1750. Its pozz is i, so no two vessels tie when ordered by
        // it.
        q.sqlQueryNA (n + "INSERT INTO posoda(id,klet,volumen,oznaka,tip,pozx,pozy,pozz,tipizacija,active) "
                          "SELECT i, 1, 500 + (i % 7) * 250, 'P' || i, 2 + (i % 7), ((i - 1) % " + juce::String (kPerRow)
                      + ") * 120, ((i - 1) / " + juce::String (kPerRow) + ") * 120, i, 1, 1 FROM n");
        // Vessels 3, 6, 9 and so on stay empty; the next insert adds the second wine to 2, 5, 8
        // and so on.
        q.sqlQueryNA (n + "INSERT INTO zaloga(vino,posoda,volumen) SELECT 7, i, 100 + i FROM n WHERE i % 3 <> 0");
        q.sqlQueryNA (n + "INSERT INTO zaloga(vino,posoda,volumen) SELECT 8, i, 50 FROM n WHERE i % 3 = 2");
        // A declaration's id is its vessel's id plus 1000 (vessel 2 has 1002), and the update
        // below relies on the same sum to link them.
        q.sqlQueryNA (n + "INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda,kvaliteta) SELECT 1000 + i, 1, 3, 2019, i, 2 "
                          "FROM n WHERE i % 3 = 2");
        q.sqlQueryNA ("UPDATE posoda SET tipizacija = 1000 + id WHERE id % 3 = 2");

        // The order matters: a vessel's kind less 2 is the index here, so kind 2 takes buck2.svg
        // and kind 8 takes jajce.svg.
        for (auto* name : { "buck2.svg", "cisterna.svg", "cisterna2.svg", "buck.svg", "plavnik.svg", "nomblot.svg", "jajce.svg" })
            pictures.add (juce::Drawable::createFromSVGFile (juce::File (VINDORO_SOURCE_DIR).getChildFile ("resources")
                                                                 .getChildFile (name)).release());
    }
    ~CellarDatabase()
    {
        // picture() reads this object's array, so the pointer to it must not stay set once the
        // array is gone.
        Posoda::pictures = nullptr;
    }

    juce::OwnedArray<juce::Drawable> pictures;
};

CellarDatabase& database()
{
    // Built on the first call and shared by both benchmarks; use() runs on every call, not only
    // the first.
    static CellarDatabase db;
    db.use();
    return db;
}

// OwnedArray gives nullptr for an index outside the list, so callers check the result.
juce::Drawable* picture (int index) { return database().pictures[index]; }

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

void BM_LoadCellarBesideVesselQuery (benchmark::State& state)
{
    database();
    // Grouping by the vessel's id leaves one row a vessel, which the comparison of row and vessel
    // counts after the rounds needs.
    const auto sql = VesselQuery::text() + " WHERE posoda.klet = 1 AND posoda.active = 1 GROUP BY posoda.id ORDER BY posoda.pozz";
    double bare = 0, load = 0;
    int vessels = 0;
    SteppedRows bareRows;
    {
        // What the timed load asks of the database: the canvas is made before, as in the rounds.
        SameWork work;
        Klet canvas (1, nullptr, 10.0f);
        canvas.setEditable (true);
        const auto loaded = work.of ([&] { canvas.loadPosode(); });
        // Nothing is timed unless the load and the bare loop pass as the same work.
        if (! work.same (state, loaded, work.of ([&] { stepEveryColumn (sql); })))
            return;
    }
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepEveryColumn (sql);
        bare += msSince (t);

        // Making the canvas falls between the two stopwatches and destroying it comes after both,
        // so neither figure includes them; the benchmark's own time covers the whole round.
        Klet canvas (1, nullptr, 10.0f);
        canvas.setEditable (true);
        t = juce::Time::getMillisecondCounterHiRes();
        canvas.loadPosode();
        load += msSince (t);
        vessels = canvas.getNumPosode();
    }
    // A ratio means something only if both sides handled the full cellar. The counts are those of
    // the last round.
    if (! bareRows.ok || bareRows.rows() != vessels || vessels != kVessels)
    {
        state.SkipWithError (("the canvas holds " + juce::String (vessels) + " vessels, the bare loop read " + juce::String (bareRows.rows())).toRawUTF8());
        return;
    }
    state.counters["vessels"] = vessels;
    state.counters["query_ms"] = bare / (double) state.iterations();
    state.counters["load_ms"] = load / (double) state.iterations();
    state.counters["load_to_query_ratio"] = load / bare;
}
BENCHMARK (BM_LoadCellarBesideVesselQuery)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_PaintCanvasBesideVesselPictures (benchmark::State& state)
{
    database();
    // The vessels' pictures and the bare drawing loop both come from picture(), so the two sides
    // draw from the same set.
    Posoda::pictures = picture;
    Klet canvas (1, nullptr, 10.0f);
    canvas.loadPosode();
    // Read after the load, since loading fits the canvas; both images take this size.
    const auto bounds = canvas.getLocalBounds();
    double pictures = 0, paint = 0;
    juce::Image lastShot;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        {
            // The image is made inside the timed part because the snapshot below also makes its
            // own. The inner block ends the Graphics and the image before the stopwatch is read.
            juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
            juce::Graphics g (image);
            for (int i = 0; i < canvas.getNumPosode(); ++i)
            {
                const auto* vessel = canvas.getPosodaAt (i);
                const auto kind = vessel->getPosoda().tip;
                // Kinds 2 to 8 map to 0 to 6; a vessel of a kind without a picture is passed over.
                if (auto* drawable = picture (kind - 2))
                    drawable->drawWithin (g, vessel->getBounds().toFloat().reduced (2.0f), juce::RectanglePlacement::centred, 1.0f);
            }
            benchmark::DoNotOptimize (image);
        }
        pictures += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        auto shot = canvas.createComponentSnapshot (bounds, true, 1.0f);
        paint += msSince (t);
        benchmark::DoNotOptimize (shot);
        // A juce::Image shares its pixels by reference count, so keeping the last shot copies no
        // picture, and it happens after the paint was timed.
        lastShot = shot;
    }
    // For a look at what one paint draws: VINDORO_BENCH_CANVAS_PNG=/tmp/canvas.png
    const auto pngPath = juce::SystemStats::getEnvironmentVariable ("VINDORO_BENCH_CANVAS_PNG", {});
    if (pngPath.isNotEmpty() && lastShot.isValid())
    {
        juce::File png (pngPath);
        // FileOutputStream appends to a file that exists, so an earlier picture has to go first.
        png.deleteFile();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (lastShot, out);
    }
    Posoda::pictures = nullptr;
    state.counters["vessels"] = canvas.getNumPosode();
    state.counters["pictures_ms"] = pictures / (double) state.iterations();
    state.counters["paint_ms"] = paint / (double) state.iterations();
    // Both are totals over the same rounds, so their quotient equals that of the means.
    state.counters["paint_to_pictures_ratio"] = paint / pictures;
}
BENCHMARK (BM_PaintCanvasBesideVesselPictures)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
