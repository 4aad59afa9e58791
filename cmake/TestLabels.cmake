# Read by ctest after the discovered tests are defined. The one test that measures wall-clock
# time gets the label "timing": it runs alone (a busy machine would fail it), and builds that
# slow everything down (the sanitizers) leave it out with `ctest -LE timing`.
set_tests_properties(ProfileTest.ThousandApplicationConfigLoadsFast PROPERTIES
    LABELS timing RUN_SERIAL TRUE)
