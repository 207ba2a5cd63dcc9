# libFuzzer harnesses of the publisher's screens: the stamina refill's stored stamp
# and host replies to the compliance elements, both on the shipped content. Built
# with clang when DUSKFALL_FUZZ is on, with the duskfall_fuzzer of host_fuzzers.cmake
# (included before this file), which gives each harness its ctest test fuzz.<name>.
if(NOT COMMAND duskfall_fuzzer)
  message(FATAL_ERROR "publisher_fuzzers.cmake needs duskfall_fuzzer: include host_fuzzers.cmake first")
endif()

duskfall_fuzzer(publisher_before_time RUNS 50000 LIBS duskfall_app)
duskfall_fuzzer(publisher_replies RUNS 3000 LIBS duskfall_app)
