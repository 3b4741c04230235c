// The icon of a document by its category: an upload category's own, a few
// office categories of their own, else a plain page.

import type { Component } from 'svelte';
import Award from '@lucide/svelte/icons/award';
import BadgeCheck from '@lucide/svelte/icons/badge-check';
import ClipboardCheck from '@lucide/svelte/icons/clipboard-check';
import FilePenLine from '@lucide/svelte/icons/file-pen-line';
import FileText from '@lucide/svelte/icons/file-text';
import GraduationCap from '@lucide/svelte/icons/graduation-cap';
import HardHat from '@lucide/svelte/icons/hard-hat';
import IdCard from '@lucide/svelte/icons/id-card';
import Landmark from '@lucide/svelte/icons/landmark';
import Receipt from '@lucide/svelte/icons/receipt';
import Shield from '@lucide/svelte/icons/shield';
import ShieldCheck from '@lucide/svelte/icons/shield-check';
import Zap from '@lucide/svelte/icons/zap';

const ICONS: Record<string, Component> = {
	insurance: Shield,
	certification: Award,
	qualification: GraduationCap,
	license: BadgeCheck,
	safety_certificate: HardHat,
	tax_document: Landmark,
	other: FileText,
	'health-safety': ShieldCheck,
	safety: ShieldCheck,
	'electrical-safety': Zap,
	contract: FilePenLine,
	contracts: FilePenLine,
	compliance: ClipboardCheck,
	certificates: Award,
	identity: IdCard,
	invoices: Receipt
};

export const categoryIcon = (category: string): Component => ICONS[category] ?? FileText;
