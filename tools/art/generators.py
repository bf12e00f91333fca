"""SVG sources written by code, for pictures made of repeated geometry."""

GENERATED = {}
