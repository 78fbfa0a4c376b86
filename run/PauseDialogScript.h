#pragma once
// The pause dialog: a tap anywhere on it (or the back key) resumes the run and closes it.
#include "engine/core/Component.h"

namespace kz {

class RunGameManagerScript;

class PauseDialogScript : public eng::Component {
public:
    eng::Handle<RunGameManagerScript> RunManagerSc;

    void TapEvent();

    template <class O>
    void Operations(O& o) {
        o("TapEvent", &PauseDialogScript::TapEvent);
    }

    void Start() override;
};

}  // namespace kz
