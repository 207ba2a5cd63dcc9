# libFuzzer harnesses of the publisher's screens: the stamina refill's stored stamp,
# host replies to the compliance elements and presses on the incentive canvas, all on
# the shipped content. Included from this folder's CMakeLists.txt (the `fuzz` preset),
# whose duskfall_fuzzer gives each harness its ctest test fuzz.<name>: a short fixed
# count here; tools/fuzz runs them longer.

duskfall_fuzzer(publisher_before_time RUNS 50000 LIBS duskfall_app)
duskfall_fuzzer(publisher_replies RUNS 1500 LIBS duskfall_app)
duskfall_fuzzer(publisher_incentives RUNS 300 LIBS duskfall_app)
