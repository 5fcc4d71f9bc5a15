// Premise versions, their registration and closing, and the registers that follow them.
#include "fiscal/PremiseRegister.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/OutsideText.h"
#include "core/MyExceptions.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "fiscal/BusinessPremise.h"
#include "fiscal/FursPremiseData.h"
#include "partners/OwnCompany.h"
#include "partners/StripTaxPrefix.h"

#include <ctime>
#include <memory>

namespace
{
const char* const kSave = "AddProstor::save";
const char* const kClose = "PregledBazeProstor::odjaviProstor";
const char* const kNotWritten = "Cannot write Business Premise to database!";
const char* const kStoredUnproven = "prostor_prijavljen_nepreverjen";
const char* const kStoredNotKept = "prostor_prijavljen_shranjen";
const char* const kClosedUnproven = "prostor_odjavljen_nepreverjen";
const char* const kClosedNotKept = "prostor_odjavljen_shranjen";
const char* const kReplyNotKept = "prostor_odgovor_ni_shranjen";

void log (const char* method, const juce::String& text) { vindoro::vlog (method, text); }

std::string utf8 (const juce::String& text) { return text.toStdString(); }

juce::String nowText()
{
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    char buffer[32];
    const auto n = std::strftime (buffer, sizeof (buffer), "%Y-%m-%d %H:%M:%S", &local);
    return juce::String (buffer, n);
}

/** What came of an exchange: its journal row (0 when it failed), whether it went out, whether it
    failed after a reply that says the service did what was asked (proving or storing it), and why
    the reply that came could not be kept (its file first), whichever way it ended. */
struct Sent
{
    int mesid = 0;
    bool posted = false;
    bool unproven = false;
    juce::StringArray notKept;
};

/** `text` (withReason's form), followed by why the reply could not be kept when it was not. */
juce::String namingReplyNotKept (const juce::String& text, const juce::StringArray& notKept)
{
    return notKept.isEmpty() ? text : withReason (text + "*" + kReplyNotKept, notKept);
}

/** Registers or closes a premise: the message, its own journal row, the exchange. Outside any
    transaction. The reason of a failure (or of a reply that could not be proven) in `error`. */
Sent exchange (const FursPremiseData& data, SQLtoXml& query, juce::String& error, const char* method)
{
    std::unique_ptr<BusinessPremise> message;
    try
    {
        message = std::make_unique<BusinessPremise> (data, &query);
        message->sendMessage();
        return { message->getMesid(), true, false, message->whyReplyNotKept() };
    }
    catch (const myexceptions::myException& e)
    {
        error = juce::String::fromUTF8 (e.what());
        log (method, error);
        if (message == nullptr)
            return {};
        // The service holds what its reply says it did, whatever failed after the reply came.
        if (message->replySaysDone())
        {
            log (method, "ERROR: the reply says done, but the exchange did not end well; journal row " + juce::String (message->getMesid()));
            return { message->getMesid(), true, true, message->whyReplyNotKept() };
        }
        return { 0, true, false, {} };
    }
}

/** The journal row of a closing of this very premise (the tax number and label its stored row
    gives) that the service answered after the premise's last message, when one is journaled: the
    service holds the premise closed though its row could not be written then. 0 when none. */
int answeredClosing (SQLtoXml& query, const juce::XmlElement& premise)
{
    const auto rows = query.sqlFetch ("SELECT id,request FROM fumessage WHERE tip2=? AND id>? AND opomba='OK' AND request IS NOT NULL "
                                      "ORDER BY id DESC",
                                      { Furs::kKindBusinessPremise, premise.getIntAttribute ("mesid") });
    auto* data = rows != nullptr ? rows->getChildByName ("DATA") : nullptr;
    for (auto* message = data != nullptr ? data->getFirstChildElement() : nullptr; message != nullptr; message = message->getNextElement())
    {
        const auto request = juce::parseXML (message->getStringAttribute ("request"));
        const juce::XmlElement* asked = nullptr;
        for (auto* part = request.get(); part != nullptr && asked == nullptr;)
        {
            // Envelope, Body, BusinessPremiseRequest, then its BusinessPremise after the Header.
            auto* next = part->getFirstChildElement();
            while (next != nullptr && next->getTagNameWithoutNamespace() == "Header")
                next = next->getNextElement();
            if (next != nullptr && next->getTagNameWithoutNamespace() == "BusinessPremise")
                asked = next;
            part = next;
        }
        const auto text = [asked] (const char* name) {
            for (auto* child = asked->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                if (child->getTagNameWithoutNamespace() == name)
                    return child->getAllSubText().trim();
            return juce::String();
        };
        if (asked != nullptr && text ("ClosingTag") == "Z" && text ("TaxNumber") == premise.getStringAttribute ("taxnumber").trim()
            && text ("BusinessPremiseID") == premise.getStringAttribute ("oznakapp").trim())
            return message->getIntAttribute ("id");
    }
    return 0;
}

/** The first typed text of the form that holds a character which would hide, turn or smear the text
    around it in the signed registration and wherever the premise is shown (a control, bidi,
    zero-width or tag character, a third mark on one letter): its field's key, the refusal's key,
    then the character and its place from 1, as withReason-style parts; empty when every text is
    plain. Only the notes are typed on more than one line. */
juce::String hiddenCharacterRefusal (const PremiseForm& form)
{
    const std::pair<const juce::String PremiseForm::*, const char*> fields[] = {
        { &PremiseForm::oznakapp, "prostor_oznakapp" }, { &PremiseForm::kataster, "prostor_kataster" },
        { &PremiseForm::stavba, "prostor_stavba" },     { &PremiseForm::delstavbe, "prostor_delstavbe" },
        { &PremiseForm::ulica, "prostor_ulica" },       { &PremiseForm::hisna, "prostor_hisna" },
        { &PremiseForm::hisnadodatno, "prostor_hisnadodatno" }, { &PremiseForm::obcina, "prostor_obcina" },
        { &PremiseForm::mesto, "prostor_mesto" },       { &PremiseForm::postna, "prostor_postna" },
        { &PremiseForm::opombe, "prostor_opombe" },     { &PremiseForm::taxnumber, "taxnumber_fubprem" },
    };
    for (const auto& [field, label] : fields)
    {
        auto text = form.*field;
        // A line break in the notes stands for itself; the place counts in the notes as typed.
        if (field == &PremiseForm::opombe)
            text = text.replaceCharacters ("\r\n", "  ");
        const auto found = firstUnplainCharacter (text);
        if (found.found())
            return juce::String (label) + "*stranka_skriti_znak*U+"
                   + juce::String::toHexString ((int) found.character).toUpperCase().paddedLeft ('0', 4) + ", "
                   + juce::String (found.index + 1) + ".";
    }
    return {};
}

/** The message's data of the premise as the form holds it. */
FursPremiseData premiseData (const PremiseForm& form, const juce::String& label)
{
    FursPremiseData data;
    data.reset();
    data.taxNumber = utf8 (form.taxnumber);
    data.businessPremiseId = utf8 (label);
    data.premiseType = premises::kindOfTip (form.tip);
    data.cadastralNumber = utf8 (form.kataster);
    data.buildingNumber = utf8 (form.stavba);
    data.buildingSectionNumber = utf8 (form.delstavbe);
    data.street = utf8 (form.ulica);
    data.houseNumber = utf8 (form.hisna);
    data.houseNumberAdditional = utf8 (form.hisnadodatno);
    data.community = utf8 (form.obcina);
    data.city = utf8 (form.mesto);
    data.postalCode = utf8 (form.postna);
    data.specialNotes = utf8 (form.opombe);
    return data;
}

/** The first setting a registration of the form cannot be made without: its tax number, when none
    is typed, is the own company's; its message is signed with the certificate and its reply proven
    with the CA file of the settings. */
vindoro::fiscal::SigningGap registrationSettingGap (const PremiseForm& form)
{
    if (form.taxnumber.isEmpty() && ! ownCompanyChosen())
        return { vindoro::fiscal::SigningSetting::companyNotChosen, {} };
    return vindoro::fiscal::firstSigningGapOfSettings();
}

/** The label is unused by any other active premise. Older active versions of a label are
    switched off with the save (`cleanUp`); the edited row must then be the newest active one. */
bool checkLabel (SQLtoXml& query, const PremiseForm& form, const juce::String& label, bool& cleanUp, juce::String& error)
{
    if (label.isEmpty())
    {
        error = "napaka oznakapp prazna";
        return false;
    }
    const auto found = query.sqlQueryInt ("SELECT id FROM fubprem WHERE oznakapp='" + sqlEscape (label)
                                          + "' AND active>0 ORDER BY id LIMIT 1");
    cleanUp = false;
    if (! query.ok || found <= 0)
        return true;
    if (form.id < 1)
    {
        error = "napaka isto oznakapp";
        return false;
    }
    if (found == form.id)
        return true;
    const auto newest = query.sqlQueryInt ("SELECT MAX(id) FROM fubprem WHERE oznakapp='" + sqlEscape (label) + "' AND active>0");
    if (newest != form.id)
    {
        log (kSave, "prostor ki ga urejamo je id:" + juce::String (form.id) + " prostor ki smo ga nasli je id:" + juce::String (newest));
        error = "napaka isto oznakapp";
        return false;
    }
    cleanUp = true;
    return true;
}

/** An edited premise to be registered is not registered already. */
bool checkRegistration (SQLtoXml& query, const PremiseForm& form, juce::String& error)
{
    if (form.id < 1)
        return true;
    const auto status = query.sqlQueryInt ("SELECT status FROM fubprem WHERE id=" + juce::String (form.id));
    if (! query.ok)
    {
        log (kSave, "Cannot check status of BP! 2");
        error = "Cannot check status of BP!";
        return false;
    }
    if (form.prijava && status != 0)
    {
        log (kSave, "Already registered on FURS!");
        error = "Already registered on FURS!";
        return false;
    }
    return true;
}

/** The new version, the old one switched off and its registers moved: all or nothing. The new
    row's id, 0 when nothing was written. */
juce::int64 writeVersion (SQLtoXml& query, const PremiseForm& form, const juce::String& insert, bool cleanUp)
{
    juce::int64 created = 0;
    DbTransaction transaction;
    bool written = transaction.isActive();
    if (written && cleanUp)
    {
        const auto ids = query.sqlQueryString (
            "SELECT " + sqlGroupConcat ("o.id", ",")
            + " FROM fubprem AS o LEFT JOIN (SELECT oznakapp,COUNT(id) AS cid,MAX(id) AS mid FROM fubprem WHERE active>0 "
              "GROUP BY oznakapp) AS g ON g.oznakapp=o.oznakapp WHERE o.id!=g.mid AND g.cid>1 AND o.active>0");
        written = query.sqlQueryNA ("UPDATE fubprem SET active=0 WHERE id IN (" + ids + ")");
        if (! written)
            log (kSave, "ERROR: napaka ko je deaktiviralo dvojnike");
    }
    if (written && form.id >= 1)
        written = query.sqlQueryNA ("UPDATE fubprem SET active=0 WHERE id=" + juce::String (form.id));
    if (written)
    {
        created = query.sqlInsert (insert);
        written = created > 0;
    }
    if (written && form.id >= 1)
        written = ::moveRegistersToPremise (form.id, (int) created, &query);
    if (! written)
        transaction.markFailed();
    if (! written || ! transaction.commit())
        return 0;
    return created;
}
} // namespace

const char* const premises::kBrowserQuery =
    "SELECT id,taxnumber,oznakapp,prijava,tip,kataster,stavba,delstavbe,ulica,hisna,hisnadodatno,obcina,mesto,postna,veljava,"
    "opombe,mesid,status,active FROM (SELECT max(id) AS maxid FROM fubprem GROUP BY oznakapp) AS ll INNER JOIN fubprem ON "
    "fubprem.id=ll.maxid WHERE active";

juce::String premises::registersQuery (int premiseId)
{
    juce::String sql = "SELECT b.id AS id,b.oznaka AS oznaka,b.opis AS opis,b.prostor AS prostor,p.oznakapp AS oznakapp,"
                       "b.active AS active FROM blagajna AS b LEFT JOIN fubprem AS p ON b.prostor=p.id WHERE b.active>0";
    if (premiseId > 0)
        sql << " AND b.prostor=" << premiseId;
    return sql;
}

int premises::kindOfTip (const juce::String& tip) { return FursPremiseData::kindOfTip (tip.toStdString()); }

PremiseForm PremiseForm::fromRow (const juce::XmlElement& row, bool copy)
{
    PremiseForm form;
    juce::String* texts[] = { &form.oznakapp, &form.kataster, &form.stavba, &form.delstavbe, &form.ulica, &form.hisna,
                              &form.hisnadodatno, &form.obcina, &form.mesto, &form.postna, &form.opombe };
    const char* names[] = { "oznakapp", "kataster", "stavba", "delstavbe", "ulica", "hisna",
                            "hisnadodatno", "obcina", "mesto", "postna", "opombe" };
    for (size_t i = 0; i < std::size (names); ++i)
        *texts[i] = row.getStringAttribute (names[i]);
    form.taxnumber = row.getStringAttribute ("taxnumber");
    form.tip = row.getStringAttribute ("tip");
    if (copy)
        return form;  // a new premise: id -1, unregistered, mesid 1
    form.id = row.getIntAttribute ("id", -1);
    form.status = row.getIntAttribute ("status", 0);
    form.mesid = row.getIntAttribute ("mesid", 0);
    form.prijava = row.getBoolAttribute ("prijava");
    return form;
}

bool premises::save (PremiseForm& form, juce::String& error, int* newId, vindoro::fiscal::SigningGap* missing,
                     PremiseSaveReach* reach)
{
    log (kSave, "add BusinessPremise");
    // What is typed goes into the signed registration as it stands: refused before anything else.
    if (const auto refusal = hiddenCharacterRefusal (form); refusal.isNotEmpty())
    {
        log (kSave, "ERROR: " + refusal);
        error = refusal;
        return false;
    }
    if (form.taxnumber.isEmpty())
        form.taxnumber = stripTaxPrefix (getPodjetje().davcna);
    const auto label = form.oznakapp.trim();
    const auto data = premiseData (form, label);

    juce::StringArray columns { "taxnumber", "oznakapp", "tip", "kataster", "stavba", "delstavbe", "ulica", "hisna",
                                "hisnadodatno", "obcina", "mesto", "postna", "veljava", "opombe", "prijava", "mesid", "status" };
    juce::StringArray values { sqlEscape (form.taxnumber.trim()), sqlEscape (label), form.tip.trim(),
                               sqlEscape (form.kataster.trim()), sqlEscape (form.stavba.trim()),
                               sqlEscape (form.delstavbe.trim()), sqlEscape (form.ulica.trim()), sqlEscape (form.hisna.trim()),
                               sqlEscape (form.hisnadodatno.trim()), sqlEscape (form.obcina.trim()),
                               sqlEscape (form.mesto.trim()), sqlEscape (form.postna.trim()), nowText(),
                               sqlEscape (form.opombe), form.prijava ? "1" : "0", juce::String (form.mesid),
                               juce::String (form.status) };

    // ---- Every check before anything is sent or written.
    SQLtoXml query;
    bool cleanUp = false;
    if (! checkLabel (query, form, label, cleanUp, error) || ! checkRegistration (query, form, error))
        return false;
    if (form.prijava)
        if (const auto gap = registrationSettingGap (form); gap.any())
        {
            log (kSave, "ERROR: prijava ni nastavljena (" + juce::String ((int) gap.setting) + ") " + gap.file);
            error = vindoro::fiscal::kSettingMissing;
            if (missing != nullptr)
                *missing = gap;
            return false;
        }

    // ---- The registration: its journal row stays whatever follows.
    Sent sent;
    if (form.prijava)
    {
        sent = exchange (data, query, error, kSave);
        if (reach != nullptr)
            reach->sent = sent.posted;
        if (sent.mesid == 0)
            return false;
        values.set (columns.indexOf ("status"), "1");
        values.set (columns.indexOf ("mesid"), juce::String (sent.mesid));
        values.set (columns.indexOf ("veljava"), juce::String (BusinessPremise::getDateStr()).trim());
    }

    const auto created = writeVersion (query, form, "INSERT INTO fubprem(" + columns.joinIntoString (",") + ") VALUES('"
                                                        + values.joinIntoString ("','") + "')",
                                       cleanUp);
    if (created <= 0)
    {
        log (kSave, kNotWritten);
        error = kNotWritten;
        return false;
    }
    log (kSave, "nov fubprem id:" + juce::String (created));
    if (form.id >= 1)
    {
        auto* settings = getUserSettings();
        if (settings != nullptr && settings->getIntValue ("oznakapp.id", 0) == form.id)
            settings->setValue ("oznakapp.id", (int) created);
    }
    if (newId != nullptr)
        *newId = (int) created;
    if (sent.unproven)
    {
        // The service holds the registration: the program knows it too, and says what it could not check.
        error = namingReplyNotKept (juce::String (kStoredUnproven) + "*" + error, sent.notKept);
        form.id = (int) created;
        form.status = 1;
        form.mesid = sent.mesid;
        if (reach != nullptr)
            reach->storedUnproven = true;
        return false;
    }
    if (reach != nullptr && ! sent.notKept.isEmpty())
        reach->warning = namingReplyNotKept (kStoredNotKept, sent.notKept);
    return true;
}

vindoro::fiscal::SigningGap premises::closingSettingGap() { return vindoro::fiscal::firstSigningGapOfSettings(); }

int premises::close (int id, juce::String& error, vindoro::fiscal::SigningGap* missing)
{
    log (kClose, "FURS odjavi BusinessPremise");
    if (id <= 0)
        return -2;
    SQLtoXml query;
    const auto tree = query.sqlFetch ("SELECT * FROM fubprem WHERE id =" + juce::String (id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getChildByName ("ITEM") : nullptr;
    if (row == nullptr || ! row->hasAttribute ("status"))
    {
        error = "Cannot check status of BP!";
        log (kClose, error);
        return -1;
    }
    if (row->getIntAttribute ("status") == 0)
    {
        error = "Not on FURS!";
        log (kClose, error);
        return -2;
    }
    // A closing the service answered while the row could not be written: stored now, not sent again.
    const int answered = answeredClosing (query, *row);
    if (answered > 0)
        log (kClose, "the service closed it already, journal row " + juce::String (answered) + ": stored without sending again");
    else if (const auto gap = closingSettingGap(); gap.any())
    {
        error = vindoro::fiscal::kSettingMissing;
        log (kClose, "podpisovanje ni nastavljeno (" + juce::String ((int) gap.setting) + ") " + gap.file);
        if (missing != nullptr)
            *missing = gap;
        return -1;
    }
    FursPremiseData message;
    message.reset();
    auto text = [row] (const char* name) { return row->getStringAttribute (name).toStdString(); };
    message.taxNumber = text ("taxnumber");
    message.businessPremiseId = text ("oznakapp");
    message.premiseType = FursPremiseData::kindOfTip (text ("tip"));
    message.cadastralNumber = text ("kataster");
    message.buildingNumber = text ("stavba");
    message.buildingSectionNumber = text ("delstavbe");
    message.street = text ("ulica");
    message.houseNumber = text ("hisna");
    message.houseNumberAdditional = text ("hisnadodatno");
    message.community = text ("obcina");
    message.city = text ("mesto");
    message.postalCode = text ("postna");
    message.specialNotes = text ("opombe");
    message.closing = true;

    // Once the service's reply says it closed the premise, the premise is stored as closed whatever
    // failed after the reply came: the service holds it closed, and a closing sent again would
    // answer for one the program forgot.
    const auto sent = answered > 0 ? Sent { answered, false, false, {} } : exchange (message, query, error, kClose);
    if (sent.mesid == 0)
        return -1;
    const auto mesid = sent.mesid;
    DbTransaction transaction;
    const bool written = transaction.isActive()
                         && query.sqlQueryNA ("UPDATE fubprem SET status=0,mesid=" + juce::String (mesid)
                                              + ",prijava=0 WHERE id=" + juce::String (id))
                         && transaction.commit();
    if (! written)
    {
        // The tax authority has closed it and the journal holds the closing; only our row lags.
        error = "prostor odjavljen na FURS, ni zapisan";
        log (kClose, error);
        return -1;
    }
    if (sent.unproven)
    {
        error = namingReplyNotKept (juce::String (kClosedUnproven) + "*" + error, sent.notKept);
        return premises::kClosedWithWarning;
    }
    if (! sent.notKept.isEmpty())
    {
        error = namingReplyNotKept (kClosedNotKept, sent.notKept);
        return premises::kClosedWithWarning;
    }
    return 0;
}

bool premises::deactivate (const std::vector<int>& ids, juce::String& error)
{
    if (ids.empty())
    {
        error = "prostor delete action failed";
        return false;
    }
    juce::StringArray list;
    for (auto id : ids)
        list.add (juce::String (id));
    const auto in = list.joinIntoString (",");
    SQLtoXml query;
    const auto registered = query.sqlQueryInt ("SELECT count(*) FROM fubprem WHERE status>0 AND id IN (" + in + ")");
    if (! query.ok || registered > 0)
    {
        error = "prostor ni odjavljen";
        return false;
    }
    DbTransaction transaction;
    const auto before = query.sqlQueryInt ("SELECT count(*) FROM fubprem WHERE active>0 AND id IN (" + in + ")");
    const bool written = transaction.isActive() && before > 0
                         && query.sqlQueryNA ("UPDATE fubprem SET active=0 WHERE id IN (" + in + ")") && transaction.commit();
    if (! written)
    {
        error = "prostor delete action failed";
        return false;
    }
    return true;
}

juce::String premises::versionsOf (const juce::String& idSql)
{
    return "(SELECT v.id FROM fubprem AS v WHERE v.oznakapp<>'' AND v.oznakapp=(SELECT p.oznakapp FROM fubprem AS p WHERE p.id="
           + idSql + ") UNION SELECT " + idSql + ")";
}

bool moveRegistersToPremise (int oldId, int newId, SqlitetoXml* query)
{
    std::unique_ptr<SQLtoXml> own;
    if (query == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        query = own.get();
    }
    return query->sqlQueryNA ("UPDATE blagajna SET prostor=" + juce::String (newId) + " WHERE prostor=" + juce::String (oldId));
}
