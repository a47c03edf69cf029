// BaseUpdateLock: holds the update lock of a message base (MsgBase::Lock and Unlock, which
// nest) for one scope, so that every path out of an update releases it.
//
//   BaseUpdateLock lock(this);
//   if (!lock.ok()) return kLockFailed;
//   ... write ...
//   if (!lock.Release()) return kStoredButUnlockFailed;
#pragma once

#include "msgbase/msgbase.h"

namespace velmora {

class BaseUpdateLock {
 public:
  explicit BaseUpdateLock(MsgBase* base) : base_(base), ok_(base->Lock()) {}
  ~BaseUpdateLock() {
    if (ok_) (void)base_->Unlock();
  }
  BaseUpdateLock(const BaseUpdateLock&) = delete;
  BaseUpdateLock& operator=(const BaseUpdateLock&) = delete;
  bool ok() const { return ok_; }
  // Releases now and reports whether unlocking succeeded.
  bool Release() {
    if (!ok_) return false;
    ok_ = false;
    return base_->Unlock();
  }

 private:
  MsgBase* base_;
  bool ok_;
};

}  // namespace velmora
