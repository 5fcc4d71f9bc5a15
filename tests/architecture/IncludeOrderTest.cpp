// The layering of src/: every include runs down the folder order written in docs/ARCHITECTURE.md,
// engines include no window code, and no two folders include each other.
#include "architecture/IncludeOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Root of the checkout, fixed at compile time by the VINDORO_SOURCE_DIR macro; src/ and docs/ are
// looked up below it.
juce::File sourceDir() { return juce::File (VINDORO_SOURCE_DIR); }

// A document that can't be read loads as an empty string, so it ends in an empty order, just like
// a document without the line.
juce::StringArray documentedOrder()
{
    return includeorder::readOrder (sourceDir().getChildFile ("docs/ARCHITECTURE.md").loadFileAsString());
}

// Puts one finding on each line for a failure message; no findings give an empty text.
juce::String describe (const std::vector<includeorder::Finding>& findings)
{
    juce::String text;
    for (const auto& f : findings)
        text << f.toString() << "\n";
    return text;
}

/** A small source tree in a temporary folder, written file by file. */
struct Tree
{
    vtest::TempFolder folder;
    // The tree sits in a src/ subfolder that does not exist until the first write() creates it.
    juce::File root() const { return folder.get().getChildFile ("src"); }
    void write (const juce::String& relative, const juce::String& text) const
    {
        auto file = root().getChildFile (relative);
        // Writing a file does not create missing folders, so nested ones such as cellar/gui have
        // to be made first.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }
};

// File and line must match exactly but the message only in part, so two findings on the same line,
// such as a wrong direction and a cycle, can be asked for separately.
bool has (const std::vector<includeorder::Finding>& findings, const juce::String& file, int line, const juce::String& part)
{
    for (const auto& f : findings)
        if (f.file == file && f.line == line && f.what.contains (part))
            return true;
    return false;
}
} // namespace

TEST (IncludeOrder, TheDocumentNamesEveryFolderOfTheTreeOnce)
{
    const auto order = documentedOrder();
    ASSERT_FALSE (order.isEmpty()) << "docs/ARCHITECTURE.md has no \"Folder order:\" line";
    // indexOf gives the first position of a name, so a name at 1 and again at 4 yields 1 when i is
    // 4 and fails there.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (order.indexOf (order[i]), i) << order[i] << " is named twice";
    // The search is not recursive: only the direct children of src/ must be named, not their gui/
    // folders. A name in the order that has no folder is not reported here.
    for (const auto& dir : sourceDir().getChildFile ("src").findChildFiles (juce::File::findDirectories, false))
        EXPECT_TRUE (order.contains (dir.getFileName())) << dir.getFileName() << " is missing from the folder order";
}

TEST (IncludeOrder, TheSourceTreeKeepsTheOrder)
{
    const auto findings = includeorder::check (sourceDir().getChildFile ("src"), documentedOrder());
    EXPECT_TRUE (findings.empty()) << describe (findings);
}

// The check run on a copy of the real tree: one include planted the wrong way is found by file and
// line, and the tree passes again once it is taken out.
TEST (IncludeOrder, APlantedWrongWayIncludeInTheRealTreeIsFoundAndItsRemovalPasses)
{
    // The planting happens in a temporary copy, so the checked-out sources are never written to.
    vtest::TempFolder copy;
    const auto root = copy.get().getChildFile ("src");
    ASSERT_TRUE (sourceDir().getChildFile ("src").copyDirectoryTo (root));
    const auto journal = root.getChildFile ("ledger/Glavna.cpp");
    const auto original = journal.loadFileAsString();
    ASSERT_TRUE (original.isNotEmpty());

    juce::StringArray lines;
    lines.addLines (original);
    lines.insert (1, "#include \"warehouse/GoodsRecords.h\"");
    // addLines drops the line endings, so they are put back when joining.
    ASSERT_TRUE (journal.replaceWithText (lines.joinIntoString ("\n") + "\n"));
    const auto planted = includeorder::check (root, documentedOrder());
    ASSERT_FALSE (planted.empty());
    EXPECT_TRUE (has (planted, "ledger/Glavna.cpp", 2, "\"warehouse\" sits above \"ledger\"")) << describe (planted);
    // The warehouse books through the journal, so the planted include also closes a cycle.
    EXPECT_TRUE (has (planted, "ledger/Glavna.cpp", 2, "folders include each other: ledger -> warehouse")) << describe (planted);
    // Nothing else may be reported, which relies on the real tree having no findings of its own.
    // The cycle too is expected at the include that runs upward, not at the warehouse's includes
    // of the ledger.
    for (const auto& f : planted)
        EXPECT_TRUE (f.file == "ledger/Glavna.cpp" && f.line == 2) << f.toString();

    ASSERT_TRUE (journal.replaceWithText (original));
    const auto removed = includeorder::check (root, documentedOrder());
    EXPECT_TRUE (removed.empty()) << describe (removed);
}

TEST (IncludeOrder, EachKindOfBreachIsNamedByFileAndLine)
{
    Tree t;
    // Bottom to top, so an include may only point to a name further left. "extra", written below,
    // is left out on purpose.
    const juce::StringArray order { "core", "db", "widgets", "cellar", "app" };
    t.write ("core/Text.h", "#pragma once\n");
    t.write ("db/Query.h", "#pragma once\n#include \"core/Text.h\"\n");
    t.write ("db/Query.cpp", "#include \"db/Query.h\"\n#include \"Query.h\"\n#include \"cellar/Vessel.h\"\n");
    t.write ("db/Model.h", "#pragma once\n\n#include \"widgets/Browser.h\"\n");
    // Taken from db/, the path leads to cellar/Vessel.h, so it has to count as an include of
    // cellar although it doesn't start with that name.
    t.write ("db/Relative.cpp", "#include \"../cellar/Vessel.h\"\n");
    t.write ("widgets/Browser.h", "#pragma once\n#include <juce_gui_basics/juce_gui_basics.h>\n#include \"db/Query.h\"\n");
    t.write ("widgets/Picker.cpp", "#include \"cellar/gui/VesselWindow.h\"\n");
    t.write ("cellar/Vessel.h", "#pragma once\n#include \"db/Query.h\"\n");
    t.write ("cellar/Vessel.cpp", "#include \"cellar/Vessel.h\"\n#include <juce_gui_basics/juce_gui_basics.h>\n#include \"cellar/gui/VesselWindow.h\"\n");
    t.write ("cellar/gui/VesselWindow.h", "#pragma once\n#include \"widgets/Browser.h\"\n#include \"cellar/Vessel.h\"\n");
    t.write ("app/Main.cpp", "#include \"cellar/gui/VesselWindow.h\"\n");
    t.write ("extra/Stray.cpp", "#include \"core/Text.h\"\n");

    const auto findings = includeorder::check (t.root(), order);
    struct Case
    {
        const char* why;
        const char* file;
        int line;
        const char* part;
    };
    const Case cases[] = {
        { "an engine folder includes one above it", "db/Query.cpp", 3, "\"cellar\" sits above \"db\"" },
        { "a relative path that leaves the folder counts as its target", "db/Relative.cpp", 1, "\"cellar\" sits above \"db\"" },
        { "an engine includes a window-layer header", "db/Model.h", 3, "window header \"widgets/Browser.h\"" },
        { "a gui/ folder counts with its folder, so the widget kit may not include it", "widgets/Picker.cpp", 1,
          "\"cellar\" sits above \"widgets\"" },
        { "an engine includes a JUCE window module", "cellar/Vessel.cpp", 2, "window module <juce_gui_basics/juce_gui_basics.h>" },
        { "an engine includes its own folder's gui/", "cellar/Vessel.cpp", 3, "window header \"cellar/gui/VesselWindow.h\"" },
        { "a folder missing from the order", "extra/Stray.cpp", 0, "\"extra\" is not in the folder order" },
        { "two folders that include each other", "db/Query.cpp", 3, "folders include each other" },
    };
    // Looks only for the expected findings; further ones don't fail here, and the loop below rules
    // out the unwanted ones.
    for (const auto& c : cases)
        EXPECT_TRUE (has (findings, c.file, c.line, c.part)) << c.why << "\n" << describe (findings);

    // What is allowed finds nothing: a window header including its engine, the shell including
    // a gui/ folder, a window module in the window layers, an include beside the file.
    for (const auto& f : findings)
    {
        EXPECT_NE (f.file, "cellar/gui/VesselWindow.h") << f.toString();
        EXPECT_NE (f.file, "app/Main.cpp") << f.toString();
        EXPECT_NE (f.file, "widgets/Browser.h") << f.toString();
        EXPECT_FALSE (f.file == "db/Query.cpp" && f.line == 2) << f.toString();
    }
}

TEST (IncludeOrder, WithoutAnOrderLineTheCheckFails)
{
    EXPECT_TRUE (includeorder::readOrder ("# Architecture\nno order here\n").isEmpty());
    Tree t;
    t.write ("core/Text.h", "#pragma once\n");
    const auto findings = includeorder::check (t.root(), {});
    // An empty order gives a single finding about the missing line, not one more for each folder
    // it fails to name.
    ASSERT_EQ (findings.size(), 1u);
    EXPECT_TRUE (findings[0].what.contains ("Folder order:"));
    // The line is found below other text, and the backticks and spaces around the names are
    // dropped.
    EXPECT_EQ (includeorder::readOrder ("x\nFolder order: `core` < `db` < `app`\n"), (juce::StringArray { "core", "db", "app" }));
}
