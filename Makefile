# The front door: `make run` starts Solvaro, `make test` runs every test suite,
# `make demo` starts a test build signed out against loopback fakes of every
# service. Each installs whatever is missing first (scripts/install-deps.sh).

.PHONY: run test demo bench clean deps

deps:
	@bash scripts/install-deps.sh

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	./build/release/solvaro $(ARGS)

# A build without a preset is first checked to hold no test seam. The suites
# of the threaded layers run again at the end under ThreadSanitizer (only
# their programs are built), with address randomisation off for the run: TSan
# cannot map its shadow memory under the wider randomisation of newer kernels.
# Builds, fuzzers and suites run as many at once as the machine has cores.
# The ci build compiles every benchmark too (only `make bench` runs them), so
# a change that breaks one fails here.
# Only a browser or window test that fails runs once more (scripts/ctest.sh).
test: deps
	@bash scripts/plain-build-check.sh
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci
	@bash scripts/fuzz.sh 20
	@bash scripts/ctest.sh ci
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@setarch $$(uname -m) -R bash scripts/ctest.sh tsan

# A test build (the fakes are reachable only from one) with the demo firm's
# own deployment settings, in its own folder beside the ci build's (their
# shared sources come from the compiler cache), then a small demo world whose
# users' passwords are printed; solvaro-invoke writes its survey.
demo: deps
	@cmake --preset demo >/dev/null
	@cmake --build --preset demo
	@node tests/ui/demo.mjs build/demo/solvaro build/demo/tests/fakes/solvaro-fakes build/demo/tools/solvaro-invoke/solvaro-invoke

# The bench build, and the test build's program and fakes for the benchmarks
# that time a signed-in screen in the real window.
bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci --target solvaro solvaro-fakes ui-serve
	@bash scripts/bench.sh build/bench

clean:
	rm -rf build
