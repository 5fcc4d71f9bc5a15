// A 100-page table document: the time to write it as PostScript against the time Ghostscript
// takes to turn it into a PDF. The writer should cost a small fraction of Ghostscript's time.
#include "frame/myPS.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kPages = 100;
constexpr int kRows = 30;
// With 100 pages of 30 rows and 4 columns, the job draws 12,000 cells, each with a frame and a
// filled path.
constexpr int kColumns = 4;

/** Lays out the table: framed cells with a text each, every text as glyph outlines. */
void writeTableDocument (myPS& job)
{
    job.setNumberOfPages (kPages);
    const juce::Font font (9.0f);
    const auto area = job.getPageArea (true);
    // Dividing by one more than the row count leaves a strip one row high free below the last row.
    const float rowHeight = (float) area.getHeight() / (float) (kRows + 1);
    const float columnWidth = (float) area.getWidth() / (float) kColumns;
    for (int page = 0; page < kPages; ++page)
    {
        // Called only between pages, 99 times for 100 pages, so the caller has to end the last
        // page itself.
        if (page > 0)
            job.newPage (page);
        for (int row = 0; row < kRows; ++row)
        {
            for (int column = 0; column < kColumns; ++column)
            {
                const juce::Rectangle<float> cell ((float) area.getX() + (float) column * columnWidth,
                                                   (float) area.getY() + (float) row * rowHeight, columnWidth, rowHeight);
                job.drawBox (cell);
                juce::GlyphArrangement glyphs;
                // Rows are numbered through the whole document: page 2, row 5, column 3 gives
                // "65.3 12,50". One line at a minimum scale of 1.0 means the text is never
                // squeezed to fit.
                glyphs.addFittedText (font, juce::String (page * kRows + row) + "." + juce::String (column) + " 12,50",
                                      cell.getX() + 2, cell.getY(), cell.getWidth() - 4, cell.getHeight(),
                                      juce::Justification::centredLeft, 1, 1.0f);
                juce::Path text;
                glyphs.createPath (text);
                job.setFill (juce::Colours::black);
                job.fillPath (text, {});
            }
        }
    }
}

void BM_TableDocumentPostScriptAgainstPdf (benchmark::State& state)
{
    juce::Logger* quiet = nullptr;
    struct NoLog : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } noLog;
    // Log messages are dropped during the timed work. The logger lives on the stack and JUCE does
    // not own it, so it must be unset before this function returns.
    juce::Logger::setCurrentLogger (&noLog);

    // The random part of the name keeps runs going on at the same time from writing to the same
    // PDF.
    const juce::File pdf = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("vindoro-bench-" + juce::Uuid().toString() + ".pdf");
    double writeSeconds = 0.0, renderSeconds = 0.0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<myPS> job (myPS::initMemory (0, "bench"));
        // The cast throws if the job writes to anything but memory; the stream's size is read from
        // it below.
        auto& stream = dynamic_cast<juce::MemoryOutputStream&> (job->getOutputStream());
        writeTableDocument (*job);
        // Finishes the last page, which no newPage call follows, and counts as writing time.
        stream << "showpage\n";
        const auto t1 = std::chrono::steady_clock::now();
        const bool rendered = myPrint::runGhostscript (stream, pdf);
        const auto t2 = std::chrono::steady_clock::now();
        if (! rendered)
            state.SkipWithError ("Ghostscript could not render the document");
        bytes = stream.getDataSize();
        writeSeconds += std::chrono::duration<double> (t1 - t0).count();
        renderSeconds += std::chrono::duration<double> (t2 - t1).count();
    }
    pdf.deleteFile();
    juce::Logger::setCurrentLogger (quiet);

    const double n = (double) state.iterations();
    state.counters["postscript_s"] = writeSeconds / n;
    state.counters["pdf_s"] = renderSeconds / n;
    // Below 1 the writer is the faster side: 0.5 s against 5 s gives 0.1.
    state.counters["ps_to_pdf_ratio"] = renderSeconds > 0 ? writeSeconds / renderSeconds : 0.0;
    state.counters["ps_MB"] = (double) bytes / 1.0e6;
}
} // namespace

BENCHMARK (BM_TableDocumentPostScriptAgainstPdf)->Unit (benchmark::kMillisecond)->Iterations (1);
