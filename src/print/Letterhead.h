#pragma once
// The own company as pages print it: the header's name, address, contacts and numbers, the
// footer line and the place of the signature block. The printing layer knows no party register:
// the program hands the company in through a source set at start-up (tests set their own), and
// every page asks it afresh, so a company edited meanwhile prints as it now is. Without a source
// the letterhead is empty.
#include <juce_core/juce_core.h>

#include <functional>

struct Letterhead
{
    juce::String ime;         // the short name, the header's first line
    juce::String dolgoime;    // the long name, the footer's first words
    juce::String naslov;
    juce::String posta;
    juce::String drzava;      // the country's long name
    juce::String naselje;     // the place named above the signature
    juce::String email, web, telefon, telefon2, faks, mobi;
    juce::String taxNumber;   // as documents print it
    bool vatPayer = false;    // labels the tax number as a VAT number
    juce::String maticna;
    juce::String iban;        // grouped by four, as printed
    juce::String swift;
};

using LetterheadSource = std::function<Letterhead()>;

/** Sets where pages get the company from (an empty source: the empty letterhead). */
void setLetterheadSource (LetterheadSource source);

/** The company as the source gives it now. */
Letterhead currentLetterhead();
