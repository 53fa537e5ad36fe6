// A music track's file as the platform player's stand-in reads them: the data tree's writer.
#pragma once

#include "musicwriter/MusicWriter.h"

namespace AudioTest
{
using MusicWriter::MusicFile;
}
