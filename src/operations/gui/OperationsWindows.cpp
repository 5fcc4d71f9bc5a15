/*
 * Gives vessels a maker that builds a new wine list for the vessel passed.
 */
#include "operations/gui/OperationsWindows.h"

#include "cellar/gui/Posoda.h"
#include "operations/gui/PregledBazeVino.h"

void registerOperationsWindows()
{
    Posoda::contentMaker = [] (const posoda& vessel) -> VindorWindowAction* { return new PregledBazeVino (vessel); };
}
