// Mesa and SDL keep allocations to the end of the process and unload the GL driver before
// the leak check runs, so its reports name no frames we could suppress. Address and
// undefined-behaviour checks stay on; the code without GL is leak-checked in ui_tests and
// audio_tests.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}
