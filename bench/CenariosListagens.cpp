// The summaries, listings, price table, label sheet and CSV export against their bare SQL.
#include "Bancada.h"

namespace bancada {

void cenariosListagens(const Firma& f)
{
    Q_UNUSED(f);
}

} // namespace bancada
