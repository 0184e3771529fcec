#pragma once

namespace pf::forms {

// The program's look, set once at start: the platform's style, with a frame in the highlight
// colour round the button that has the focus, however the focus came there (Enter, Tab or the
// program), so that a keyboard user sees where Enter goes next.
void useProgramStyle();

} // namespace pf::forms
