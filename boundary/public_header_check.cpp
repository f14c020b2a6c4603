// The public header that hosts compile against (quillon.h) declares exactly the
// exports this library defines. Its declarations come first: a later declaration of the
// same C function with other parameters, another result or another calling convention is
// an error, and the pointer types must be the same types. It makes no code.
// The library defines the exports: here they are not imported.
#define QUILLON_API
#include <quillon.h>

#include <type_traits>

#include "boundary/exports.h"
#include "launch/launch_failure_message.h"

static_assert(std::is_same_v<QuillonShareThisListFunction, quillon::ShareThisListFunction>);
static_assert(std::is_same_v<QuillonLaunchImageViewerFunction, quillon::LaunchImageViewerFunction>);
static_assert(std::is_same_v<decltype(&::ShareThisList), quillon::ShareThisListFunction>);
static_assert(std::is_same_v<decltype(&::LaunchImageViewer), quillon::LaunchImageViewerFunction>);
static_assert(QUILLON_LAUNCH_FAILURE_MESSAGE == quillon::launch::LaunchFailureMessage);
