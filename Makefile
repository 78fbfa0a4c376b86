# The two commands of the contract: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all deps configure build run test bench fuzz install clean sweep

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/kazekiri $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The bot plays every area once, headless and --fast, at the levels the balance model expects on
# entering it, and prints a table (tools/sweep/sweep.py; SWEEP_ARGS="--challenges" plays the challenges).
SWEEP_ARGS ?=
sweep: build
	@python3 tools/sweep/sweep.py --binary $(BUILD_DIR)/kazekiri $(SWEEP_ARGS)

# The program in $(PREFIX)/bin, its content in $(PREFIX)/share/kazekiri (root may be needed for /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target kazekiri_bench
	./$(BUILD_DIR)/kazekiri_bench $(ARGS)

# The save-file decoder under libFuzzer (clang), for FUZZ_SECONDS; the corpus grows in FUZZ_DIR.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 120
fuzz:
	@bash tools/install-deps.sh --fuzz
	@cmake -S fuzz -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/crashes
	@$(FUZZ_DIR)/make_save_seeds $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/save_decoder_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 \
		-dict=fuzz/SaveDecoder.dict -artifact_prefix=$(FUZZ_DIR)/crashes/ -print_final_stats=1 $(FUZZ_DIR)/corpus

clean:
	rm -rf $(BUILD_DIR)
