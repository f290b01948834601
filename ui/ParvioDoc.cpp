#include "ui/ParvioDoc.h"

void CParvioDoc::Serialize(CArchive&)
{
    // Nothing to store and nothing to load, whichever way the archive goes.
}
