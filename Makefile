# `make` builds build/talvo; `make run` starts a local call; `make test` runs every test;
# `make bench` measures the door (a few minutes).
BUILD := build
FUZZ_BUILD := build/fuzz
SANITIZE_BUILD := build/sanitize
# A sanitizer finding ends the program with a code no door path uses, so the test that ran it
# fails on its exit code even where the report only reaches a pty.
SANITIZE_ENV := ASAN_OPTIONS=exitcode=86:abort_on_error=0:detect_leaks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
JOBS := $(shell nproc 2>/dev/null || echo 2)
DOOR_DIR := $(BUILD)/door

.PHONY: all deps run test unit-tests sanitizer-tests fuzz-tests bench clean format

all: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS) --target talvo

deps:
	@scripts/install-deps

run: all
	mkdir -p $(DOOR_DIR)
	cp -n samples/orrery.frm $(DOOR_DIR)/ 2>/dev/null || true
	cd $(DOOR_DIR) && ../talvo LOCAL

test: unit-tests sanitizer-tests fuzz-tests

unit-tests: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON -DTALVO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit, scenario and end-to-end tests again, the door and the tests built with
# AddressSanitizer and UBSan.
sanitizer-tests: deps
	CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DTALVO_SANITIZE=ON -DTALVO_WERROR=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-tests: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DTALVO_FUZZ=ON -DTALVO_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure

format:
	clang-format -i $$(find src tests fuzz bench -name '*.cpp' -o -name '*.h')

bench: deps
	cmake -S . -B $(BUILD) -DTALVO_WERROR=ON -DTALVO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target talvo welcome_bench door_bench
	$(BUILD)/welcome_bench
	$(BUILD)/door_bench --talvo $(BUILD)/talvo

clean:
	rm -rf $(BUILD)
