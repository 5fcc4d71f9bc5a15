#include "db/RowAppender.h"

namespace vindoro
{
RowAppender::RowAppender (juce::XmlElement& rows) : list (rows) {}

RowAppender::~RowAppender()
{
    finish();
}

juce::XmlElement* RowAppender::append (const juce::Identifier& tag)
{
    pending.push_back (new juce::XmlElement (tag));
    ++stepCount;
    return pending.back();
}

void RowAppender::finish()
{
    if (pending.empty())
        return;
    // Taking the first child each time is constant; prepending in reverse builds the list anew.
    std::vector<juce::XmlElement*> all;
    while (auto* first = list.getFirstChildElement())
    {
        list.removeChildElement (first, false);
        all.push_back (first);
        ++stepCount;
    }
    all.insert (all.end(), pending.begin(), pending.end());
    pending.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
    {
        list.prependChildElement (*it);
        ++stepCount;
    }
}
} // namespace vindoro
