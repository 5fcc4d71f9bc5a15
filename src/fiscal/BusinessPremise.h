#pragma once
// The message that registers a business premise with the tax authority, or closes a registered
// one. The constructor checks the data, builds the request, writes its journal row (committed at
// once, outside any transaction of the caller's, so the exchange that follows is always on record),
// writes the message file and signs it; the caller then sends it and reads getMesid().
#include "fiscal/Furs.h"
#include "fiscal/FursPremiseData.h"

class SQLtoXml;

class BusinessPremise : public Furs
{
public:
    /** The tax number of the software's supplier the requests carry. A placeholder until a
        release sets the supplier's own. */
    static constexpr const char* kSoftwareSupplierTaxNumber = "10000003";

    /** Throws myexceptions::BusinessPremiseException with the first failed check or storage step
        (nothing written for a refused check), EchoException when the journal row cannot be
        written; the base's and the signing's exceptions pass through. `db` is not owned. */
    BusinessPremise (const FursPremiseData& data, SQLtoXml* db);

    /** checkErrors alone: the reply of a premise message carries nothing to store. */
    void checkReply() override;

    /** After an exchange that did not end well: whether a reply came and, read as it stands
        (proven or not), answers this very message as a premise reply without fu:Error: what the
        service says it did, whatever failed after it (proving the reply, storing it). */
    bool replySaysDone() const;

    /** Today in local time as "%Y-%m-%d". */
    static std::string getDateStr();

    const juce::String& getFilledFile() const { return filledFile; }
};
