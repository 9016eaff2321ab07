// What both XML fuzz targets do with a parsed document: read everything through the cursor, edit it,
// and check that the edited index still agrees with a fresh parse of the edited text.
#pragma once

#include "xml/xml_document.h"

void ExerciseDocument(XmlDocument& doc, bool well_formed);
