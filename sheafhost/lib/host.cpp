#include "sheafhost/lib/host.h"

namespace sheafhost {

Host::Host() { tables_.Atom("SheafHost"); }

}  // namespace sheafhost
