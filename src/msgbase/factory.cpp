// The factory (see factory.h).
#include "msgbase/factory.h"

#include <new>

#include "msgbase/basespec.h"
#include "msgbase/formats.h"

namespace velmora {
namespace {

// Makers installed by ScopedBaseMaker, by format.
BaseMaker g_override[5] = {};

std::unique_ptr<MsgBase> MakeFormat(BaseFormat format) {
  try {
    if (BaseMaker maker = g_override[static_cast<size_t>(format)]) return maker();
    switch (format) {
      case BaseFormat::kHudson: return NewHudsonBase();
      case BaseFormat::kJam: return NewJamBase();
      case BaseFormat::kMsgDir: return NewMsgDirBase();
      case BaseFormat::kSquish: return NewSquishBase();
      case BaseFormat::kUnknown: break;
    }
  } catch (const std::bad_alloc&) {
    // A format whose buffers cannot be allocated gives no object at all.
  }
  return nullptr;
}

}  // namespace

bool NewMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base) {
  // A path longer than a base can take gives no base: cut short it would name another
  // directory, and creating the base there would put mail where no tosser looks.
  if (spec.size() > 1 + kBaseSpecPathMax) {
    base.reset();
    return false;
  }
  base = MakeFormat(BaseSpecFormat(spec));
  if (!base) return false;
  base->SetPath(BaseSpecPath(spec));
  return true;
}

bool OpenMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base) {
  if (!NewMsgBase(spec, base)) return false;
  if (base->Open() != kMsgBaseOk) {
    DisposeMsgBase(base);
    return false;
  }
  return true;
}

bool OpenOrCreateMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base) {
  if (!NewMsgBase(spec, base)) return false;
  if (!base->Exists()) {
    // The code is not consulted: Open reports whether the base is usable.
    (void)base->Create(0, 0);
  }
  if (base->Open() != kMsgBaseOk) {
    DisposeMsgBase(base);
    return false;
  }
  return true;
}

bool CloseMsgBase(std::unique_ptr<MsgBase>& base) {
  if (!base) return false;
  const bool closed = base->Close() == kMsgBaseOk;
  DisposeMsgBase(base);
  return closed;
}

void DisposeMsgBase(std::unique_ptr<MsgBase>& base) { base.reset(); }

ScopedBaseMaker::ScopedBaseMaker(BaseFormat format, BaseMaker maker)
    : format_(format), previous_(g_override[static_cast<size_t>(format)]) {
  g_override[static_cast<size_t>(format)] = maker;
}

ScopedBaseMaker::~ScopedBaseMaker() { g_override[static_cast<size_t>(format_)] = previous_; }

}  // namespace velmora
