#pragma once
// The upper half of an eSLOG simple invoice: the header elements of the invoice (Glava), the
// company's two free texts (Besedila) and one party (Izdajatelj). Each constructor reads what it
// needs from the database, checks it and leaves finished elements that the caller moves under the
// "Racun" element. A failure throws a GlavaException or an IzdajateljException naming the reason.
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace eslog
{
using Elements = std::vector<std::unique_ptr<juce::XmlElement>>;

/** Moves the elements under `parent`, in order. */
void appendAll (juce::XmlElement& parent, Elements& elements);

/** A child element holding one text, made plain (plainOutsideText); an empty text still makes the
    element. */
juce::XmlElement* addLeaf (juce::XmlElement& parent, const juce::String& name, const juce::String& text);

/** "Tekst2" with characters 1-70 of the text, then "Tekst3" to "Tekst5" with the next seventies
    where the text reaches them; characters after the 280th are dropped. */
void addTextPieces (juce::XmlElement& besedilo, const juce::String& text);

/** A "PoljubnoBesedilo" of the kind ("TXD", "AAI") whose "Tekst1" is the label and whose pieces are the text. */
std::unique_ptr<juce::XmlElement> freeText (const juce::String& kind, const juce::String& label, const juce::String& text);

/** A stored date or date-time as "%Y-%m-%dT%H:%M:%S" (a date alone at 12:00:00); empty when the
    text is no date. */
juce::String documentDate (const juce::String& stored);

/** Splits a text cut to 70 characters into a part of at most 35 and the rest. */
std::pair<juce::String, juce::String> splitInTwo (const juce::String& text);
} // namespace eslog

/** Header, currency, place, the two dates, payment terms and the order reference of one invoice. */
class Glava
{
public:
    /** Throws GlavaException: no invoice, premise or register row, or a date that is missing or no
        date ("missing date " + the column). */
    explicit Glava (int racunId);
    eslog::Elements elements;
};

/** The company's header and footer free texts, from the own company's record and settings. */
class Besedila
{
public:
    Besedila();
    eslog::Elements elements;
};

/** The texts of one party in the order the party element writes them. */
struct IzdajateljRecord
{
    juce::String vloga;          // role: "II", "IV", "BY"
    juce::String naziv1, naziv2;
    juce::String ulica1, ulica2;
    juce::String kraj;
    juce::String nazivDrzave;
    juce::String postnaStevilka;
    juce::String kodaDrzave;
    juce::String iban;
    juce::String bic;
    juce::String davcna;
    juce::String maticna;
    juce::String telefon;
    juce::String faks;
    juce::String interna;
};

/** One party of the invoice as a "PodatkiPodjetja" element. */
class Izdajatelj
{
public:
    /** Loads and checks the party; throws IzdajateljException. */
    Izdajatelj (int strankaId, const juce::String& vloga);

    static std::unique_ptr<juce::XmlElement> setXml (IzdajateljRecord record);

    IzdajateljRecord record;
    std::unique_ptr<juce::XmlElement> element;
};
