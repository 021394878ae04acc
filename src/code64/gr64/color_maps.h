// Choice of the colour-rendering map that the job header names for each kind of object
// (text, line art, images), from the colour matching and the media type.
#pragma once

#include <platform/windows.h>

#include <string>

#include "job_pjl.h"

struct SettingsContext;
struct ModelNode;
struct ItemDescriptor;

// The object kind a node's second key selects: 0 text, 1 or 2 line art, any other image.
enum ColorMapObject : int { kMapObjectText = 0, kMapObjectLine = 1, kMapObjectImage = 2 };
// The object kind of a node's second key.
ColorMapObject GrColorMapObjectOf(SHORT subKey);

// The map (1-4) for the object, or 0 when no map line is written (a monochrome machine,
// colour matching off).
int GrSelectColorMap(SettingsContext* settings, ColorMapObject object);

// The 8.3 file name of a map of the machine family: "QV" + the machine id in three digits
// + "CM" + the map number, extension "vcm" (machine 141, map 2: "QV141CM2.vcm").
std::string GrColorMapFileName(LONG_PTR machineId, int map);

// The writer of wdmColorProfilePath (991): the printer-driver directory followed by the
// map's file name, with the node's affixes. Always reports the setting handled.
BOOL GrWriteColorMapPath(SettingsContext* settings, const ItemDescriptor* descriptor, ULONG_PTR value,
                         const ModelNode* node, TemplateSink* sink);
