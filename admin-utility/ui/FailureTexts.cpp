#include "admin-utility/ui/FailureTexts.h"

#include "resources/admin-utility/resource.h"
#include "shared-ui/FailureTexts.h"

namespace {

FailureContext ContextOf(UINT messageId) {
  switch (messageId) {
    case IDS_UPLOAD_FAILED: return FailureContext::kSoftwareFile;
    case IDS_RESET_ACCESS_FAILED: return FailureContext::kFactoryPassword;
    default: return FailureContext::kStation;
  }
}

}  // namespace

UINT FailureTextId(UINT messageId, StatusCode status) {
  const unsigned id = ::FailureTextId(ContextOf(messageId), status);
  // The program's own strings of these two say the same words, under the
  // ids its message helpers have always shown.
  switch (id) {
    case 0: return messageId;
    case IDS_FAILURE_WRONG_PASSWORD: return IDS_WRONG_PASSWORD;
    case IDS_FAILURE_NO_MEMORY: return IDS_OUT_OF_MEMORY;
    default: return id;
  }
}

UINT FailureReasonId(UINT messageId, StatusCode status) { return ::FailureReasonId(ContextOf(messageId), status); }
