#include "core/sync/remotetaskfile.h"

namespace kelvra {

bool TRemoteResult::isServerReply() const
{
    switch (failure) {
    case TRemoteFailure::LoginDenied:
    case TRemoteFailure::DirectoryNotFound:
    case TRemoteFailure::FileNotFound:
    case TRemoteFailure::UploadRefused:
    case TRemoteFailure::ServerError:
        return true;
    default:
        return false;
    }
}

} // namespace kelvra
