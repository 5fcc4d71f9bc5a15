/*
 * Checks the include lines of a source tree against an order of its folders, lowest first.
 * readOrder() takes that order from a text; check() walks the sources, has includesOf() turn each
 * include into a path under the root, and reports includes that run up the order and engine files
 * that reach window code. The same walk gathers a graph of folders, which a depth-first search
 * then follows to report cycles. Findings therefore come in the sorted order of the files, with
 * the cycles last.
 */
#include "architecture/IncludeOrder.h"

#include <functional>
#include <map>
#include <set>

namespace includeorder
{
namespace
{
const juce::StringArray kWindowFolders { "frame", "widgets", "app" };

/** The first path element of a path relative to the source root. */
juce::String folderOf (const juce::String& relative)
{
    // A path without a slash comes back whole, so a source directly in the root counts as a folder
    // of its own name and is reported as unknown unless the order lists it.
    return relative.upToFirstOccurrenceOf ("/", false, false);
}

/** Whether a file (relative path) belongs to the window layers: frame, widgets, app or any gui/. */
bool isWindowFile (const juce::String& relative)
{
    // The slash before gui is needed: "partners/gui/PartnerWindows.h" matches, a path that begins
    // with "gui/" does not.
    return kWindowFolders.contains (folderOf (relative)) || relative.contains ("/gui/");
}

struct Include
{
    int line;
    juce::String target;   // relative to the source root when it names a file of the tree
    bool system;           // <...>
};

// Reads the text without preprocessing, so an include in a branch that is not compiled counts as
// well.
std::vector<Include> includesOf (const juce::File& file, const juce::File& root)
{
    std::vector<Include> found;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto text = lines[i].trimStart();
        if (! text.startsWith ("#"))
            continue;
        // Trimmed again after the sign, so "#  include" is recognised too.
        const auto directive = text.substring (1).trimStart();
        if (! directive.startsWith ("include"))
            continue;
        const auto rest = directive.substring (7).trim();
        if (rest.startsWith ("<"))
        {
            found.push_back ({ i + 1, rest.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false), true });
            continue;
        }
        // Neither bracket nor quote, such as a macro name: there is no path to judge.
        if (! rest.startsWith ("\""))
            continue;
        const auto name = rest.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        // A quoted include names a file beside the includer first, then one under the root.
        const auto beside = file.getParentDirectory().getChildFile (name);
        // The path is resolved before it is judged: "../B.h" in partners/gui/A.cpp becomes
        // "partners/B.h". Without that, its folder would be read as "..".
        const auto underRoot = root.getChildFile (name);
        juce::String target;
        if (beside.existsAsFile() && beside.isAChildOf (root))
            target = beside.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        else if (underRoot.existsAsFile())
            target = underRoot.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        else
            target = name;   // not a file of the tree (a generated or outside header): judged by its folder name
        found.push_back ({ i + 1, target, false });
    }
    return found;
}
} // namespace

juce::String Finding::toString() const
{
    return file + (line > 0 ? ":" + juce::String (line) : juce::String()) + ": " + what;
}

// The first line that begins with "Folder order:" wins, once outer quotes and backticks are taken
// off. "Folder order: core < frame < app" gives core, frame, app with ranks 0, 1, 2. Without such
// a line the result is empty, which check() reports.
juce::StringArray readOrder (const juce::String& architectureText)
{
    juce::StringArray lines;
    lines.addLines (architectureText);
    for (const auto& line : lines)
    {
        auto text = line.trim().unquoted();
        text = text.removeCharacters ("`");
        if (! text.startsWith ("Folder order:"))
            continue;
        juce::StringArray folders;
        folders.addTokens (text.fromFirstOccurrenceOf (":", false, false), "<", {});
        folders.trim();
        folders.removeEmptyStrings();
        return folders;
    }
    return {};
}

std::vector<Finding> check (const juce::File& root, const juce::StringArray& order)
{
    std::vector<Finding> findings;
    // With no order each folder would be unknown; one finding says it instead.
    if (order.isEmpty())
    {
        findings.push_back ({ "docs/ARCHITECTURE.md", 0, "no \"Folder order:\" line names the order of the folders" });
        return findings;
    }

    // Folder graph: for every pair the first include that makes the edge, to name it in a cycle.
    std::map<juce::String, std::map<juce::String, Finding>> edges;
    // Shared by including and included folders, so an unknown folder is named once however many
    // files touch it.
    std::set<juce::String> unknownReported;

    juce::Array<juce::File> files;
    root.findChildFiles (files, juce::File::findFiles, true, "*.h;*.cpp");
    // The file system gives no fixed order. Sorting keeps the findings, and the include that
    // stands for each edge, the same from run to run.
    files.sort();
    for (const auto& file : files)
    {
        const auto relative = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        const auto from = folderOf (relative);
        const int fromRank = order.indexOf (from);
        if (fromRank < 0)
        {
            if (unknownReported.insert (from).second)
                findings.push_back ({ relative, 0, "folder \"" + from + "\" is not in the folder order" });
            // Without a rank there is nothing to compare, so the includes of this file are not
            // read.
            continue;
        }
        const bool engine = ! isWindowFile (relative);

        for (const auto& inc : includesOf (file, root))
        {
            if (inc.system)
            {
                if (engine && (inc.target.startsWith ("juce_gui_basics/") || inc.target.startsWith ("juce_gui_extra/")))
                    findings.push_back ({ relative, inc.line,
                                          "engine file includes the window module <" + inc.target + ">: move the window code into a gui/ folder" });
                continue;
            }
            if (! inc.target.containsChar ('/'))
                continue;   // a header of no folder (none in this tree; generated ones)
            const auto to = folderOf (inc.target);
            // Within one folder there is no rank to compare and no edge to record; only the step
            // from engine code into its gui/ part matters.
            if (to == from)
            {
                if (engine && isWindowFile (inc.target))
                    findings.push_back ({ relative, inc.line,
                                          "engine file includes the window header \"" + inc.target + "\"" });
                continue;
            }
            const int toRank = order.indexOf (to);
            if (toRank < 0)
            {
                // Only a real folder under the root is reported. An outside header such as
                // "gtest/gtest.h" passes in silence.
                if (root.getChildFile (to).isDirectory() && unknownReported.insert (to).second)
                    findings.push_back ({ relative, inc.line, "folder \"" + to + "\" is not in the folder order" });
                continue;
            }
            // emplace keeps the first include found for a pair of folders; later ones do not
            // replace it.
            edges[from].emplace (to, Finding { relative, inc.line, {} });
            // With core < frame < app, a core file including "app/X.h" compares 2 > 0 and is
            // reported. It gets a second finding below, because app is also a window folder.
            if (toRank > fromRank)
                findings.push_back ({ relative, inc.line,
                                      "\"" + from + "\" includes \"" + inc.target + "\", but \"" + to + "\" sits above \""
                                          + from + "\" in the folder order" });
            if (engine && isWindowFile (inc.target))
                findings.push_back ({ relative, inc.line, "engine file includes the window header \"" + inc.target + "\"" });
        }
    }

    // Cycles between folders. Every cycle holds an include that runs up the order; each such
    // include is named once, with the folders and includes of a cycle it closes.
    std::map<juce::String, int> state;   // 0 new, 1 on the path, 2 done
    std::vector<juce::String> path;
    std::set<juce::String> reported;
    // A std::function, so that the lambda can call itself. The recursion may add entries to edges
    // while an outer loop runs over one of them; std::map keeps references valid on insertion.
    std::function<void (const juce::String&)> visit = [&] (const juce::String& folder)
    {
        state[folder] = 1;
        path.push_back (folder);
        for (const auto& [next, where] : edges[folder])
        {
            // The next folder is already on the path, so the path from there to its end, closed by
            // this edge, is a cycle.
            if (state[next] == 1)
            {
                juce::StringArray cycle;
                juce::String via;
                const Finding* upward = nullptr;
                juce::String upwardKey;
                for (auto it = std::find (path.begin(), path.end(), next); it != path.end(); ++it)
                {
                    cycle.add (*it);
                    // After the last folder the hop leads back to the start. With path A, B and
                    // next A, the hops are A to B and B to A.
                    const auto& hop = std::next (it) != path.end() ? *std::next (it) : next;
                    const auto& include = edges[*it].at (hop);
                    via << (via.isEmpty() ? "" : "; ") << include.file << ":" << include.line;
                    // Ranks cannot fall all the way round a cycle, so some hop runs upward; the
                    // first one is the include to name.
                    if (upward == nullptr && order.indexOf (hop) > order.indexOf (*it))
                    {
                        upward = &include;
                        upwardKey = *it + ">" + hop;
                    }
                }
                // Several cycles can share one upward include; only the first of them is reported.
                if (upward != nullptr && reported.insert (upwardKey).second)
                    findings.push_back ({ upward->file, upward->line,
                                          "folders include each other: " + cycle.joinIntoString (" -> ") + " -> " + next + " (" + via + ")" });
            }
            else if (state[next] == 0)
            {
                visit (next);
            }
        }
        path.pop_back();
        // A finished folder is not entered again, so the search follows each edge once and does
        // not list every possible cycle.
        state[folder] = 2;
    };
    // Edges start only from folders in the order, so these starts reach the whole graph.
    for (const auto& folder : order)
        if (state[folder] == 0)
            visit (folder);
    return findings;
}
} // namespace includeorder
