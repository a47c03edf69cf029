// Registration of this half of the library's streamable classes.
#include "tv/base/stream_types.h"

#include <cstdlib>

#include "tv/base/collection.h"
#include "tv/base/stream.h"
#include "tv/base/stringlist.h"

namespace velmora {

void RegisterTvBaseTypes() {
  // The numbers are fixed and free at start, so a refusal is a programming error.
  if (!RegisterType(kStreamTCollection, "TCollection", &TCollection::Build) ||
      !RegisterType(kStreamTStringCollection, "TStringCollection", &TStringCollection::Build) ||
      !RegisterType(kStreamTStringList, "TStringList", &TStringList::Build))
    std::abort();
}

}  // namespace velmora
