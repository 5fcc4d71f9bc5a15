// The one writer of the files that leave the program: it says why a write was not taken (a full
// disk as such), and then leaves neither a new file nor a half one behind.
#include "platform/FileReplace.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (FileReplace, AWriteTheDiskDoesNotTakeIsNamedAndLeavesNothing)
{
    vtest::TempFolder temp;
    vtest::FullDisk full (temp.file ("full"));
    const std::string small = "<a/>", large (200 * 1024, 'x');
    juce::Result ofSmall = juce::Result::ok(), ofLarge = juce::Result::ok();
    juce::StringArray left;
    VTEST_ON_FULL_DISK (full, [&] {
        const auto target = temp.file ("full").getChildFile ("message.xml");
        ofSmall = FileReplace::writeOver (target, small.data(), small.size(), 0600);
        ofLarge = FileReplace::writeOver (target, large.data(), large.size(), 0600);
        for (const auto& f : temp.file ("full").findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            left.add (f.getFileName());
    });
    EXPECT_EQ (ofSmall.getErrorMessage(), FileReplace::kDiskFull);
    EXPECT_EQ (ofLarge.getErrorMessage(), FileReplace::kDiskFull);
    EXPECT_EQ (left, juce::StringArray ({ ".filler" }));

    // Any other refusal gives the system's own words after its first part.
    const auto nowhere = FileReplace::writeOver (temp.file ("none/message.xml"), small.data(), small.size(), 0600);
    EXPECT_EQ (nowhere.getErrorMessage(), juce::String (FileReplace::kNotWritten) + "*No such file or directory");

    // A write that is taken is whole and has its mode.
    const auto target = temp.file ("message.xml");
    ASSERT_TRUE (FileReplace::writeOver (target, large.data(), large.size(), 0640).wasOk());
    EXPECT_EQ (target.getSize(), (juce::int64) large.size());
    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
}
