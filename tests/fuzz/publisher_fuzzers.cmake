# libFuzzer harnesses of the publisher's screens: the stamina refill's stored stamp,
# host replies to the compliance elements and presses on the incentive canvas, all on
# the shipped content. Built with clang when DUSKFALL_FUZZ is on, with the
# duskfall_fuzzer of host_fuzzers.cmake (included before this file), which gives each
# harness its ctest test fuzz.<name>: a short fixed count here, longer by hand
# (build/fuzz/fuzz_<name> -max_total_time=600 CORPUS_DIR tests/fuzz/corpus/<name>).
if(NOT COMMAND duskfall_fuzzer)
  message(FATAL_ERROR "publisher_fuzzers.cmake needs duskfall_fuzzer: include host_fuzzers.cmake first")
endif()

duskfall_fuzzer(publisher_before_time RUNS 50000 LIBS duskfall_app)
duskfall_fuzzer(publisher_replies RUNS 1500 LIBS duskfall_app)
duskfall_fuzzer(publisher_incentives RUNS 300 LIBS duskfall_app)
