# Thin wrapper over the CMake presets.
WERROR := $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc)

.PHONY: deps run test build bench clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default -DTT_WERROR=$(WERROR)
	cmake --build --preset default -j $(JOBS)

run: deps
	cmake --preset default -DTT_WERROR=$(WERROR) > /dev/null
	cmake --build --preset default -j $(JOBS) --target tempotrail
	./build/default/app/tempotrail

test: deps
	cmake --preset default -DTT_WERROR=$(WERROR)
	cmake --build --preset default -j $(JOBS)
	ctest --preset default
	cmake --preset asan -DTT_WERROR=$(WERROR)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan
	cmake --preset tsan -DTT_WERROR=$(WERROR)
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

bench: build
	for b in build/default/bench/*/*_bench; do $$b || exit 1; done
	bench/beatloom/compare_onsets.sh build/default

clean:
	rm -rf build
