/*
 * Copies the database to a chosen file and reports either outcome in a message box. The click only
 * picks the file; backupTo does the work and is static, so it can run without the row.
 */
#include "widgets/BackupButtonPropertyComponent.h"
#include "widgets/DatabaseFileChooser.h"
#include "db/SqlitetoXml.h"
#include "frame/MessageBoxes.h"

BackupButtonPropertyComponent::BackupButtonPropertyComponent (const juce::String& propertyName)
    : VindorButtonPropertyComponent (propertyName)
{
    refresh(); // the base could not reach this class's caption while it was being built
}

juce::String BackupButtonPropertyComponent::getButtonText() const
{
    return TRANS ("Click for database backup");
}

void BackupButtonPropertyComponent::buttonClicked()
{
    const auto chosen = DatabaseFileChooser::get().chooseFileToSave (TRANS ("Choose a file to save..."), "*.db");
    // An empty File stands for no choice: the connection stays as it is and no message appears.
    if (chosen == juce::File())
        return;
    backupTo (chosen, this);
    refresh();
}

bool BackupButtonPropertyComponent::backupTo (juce::File target, juce::Component* owner)
{
    // Replaces an extension the user typed, so "cellar.bak" becomes "cellar.db"; the messages show
    // this final path.
    target = target.withFileExtension (".db");
    SqlitetoXml::disconnect();
    const bool copied = SqlitetoXml::backupDatabase (target);
    if (copied)
        showMessageOK (vindoro::kIconInformation, TRANS ("Database backup"), TRANS ("Database backuped to ") + target.getFullPathName(), owner);
    else
        showMessageOK (vindoro::kIconWarning, TRANS ("Database backup"),
                       TRANS ("Problems occured when storing database to ") + target.getFullPathName(), owner);
    return copied;
}
