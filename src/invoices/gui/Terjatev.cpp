/*
 * Sets a document window up as a claim and puts a check in front of its OK. The member okAction
 * only forwards to the static one, which takes the window as an argument so that other documents
 * can share it.
 */
#include "invoices/gui/Terjatev.h"

#include "partners/OwnCompany.h"
#include "widgets/VindorTextPropertyComponent.h"

Terjatev::Terjatev()
    : Racun (0, 0)
{
    m_terjatevobveznost = 2;
    // A claim is known by its payment reference; its label is the one issuing gives it.
    if (oznakaComp != nullptr && oznakaComp->isVisible())
        oznakaComp->setVisible (false);
    auto* reference = new VindorTextPropertyComponent (sklicValue, TRANS ("izdaniracuni_sklic"), 200, false);
    reference->setComponentID ("izdaniracuni_sklic");
    reference->setPreferredHeight (propertyRowHeight (reference));
    glavaPanel.addSection ({}, { reference }, true);
    sklicComp = reference;
}

bool Terjatev::okAction()
{
    return okAction (*this);
}

bool Terjatev::okAction (Racun& document)
{
    // Cleared before the check, so a refusal leaves the flag false too.
    document.setDoneFlag (false);
    if (document.getRacun().nacinplacilafurs && getPodjetje().tipdavka)
    {
        document.setErrorMessage (TRANS ("Terjatev nacin placila furs ne dela"));
        return false;
    }
    // The qualified name bypasses virtual dispatch; a plain call on a Terjatev would come back
    // here and recurse without end.
    return document.Racun::okAction();
}
